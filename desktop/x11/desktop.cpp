// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game's start on an X desktop, step by step: before the library starts, and once it has.
#include "pause.h"
#include "shared/standard_streams.h"
#include "x11/session.h"

#include <allegro.h>
#include <xalleg.h>

#include <cstdio>
#include <cstdlib>

namespace desktop {

using namespace x11;

// A program started from a terminal has its streams already.
void connect_standard_streams() {}

void prepare_window(const Game &game) {
    give_window_icon_and_owner(game);
    note_ignored_signals();
    desktop::block_continue_for_threads_to_come();
    hold_display();
}

void report_failure(const char *program, const char *what, const char *reason) {
    std::fprintf(stderr, "%s: %s: %s\n", program, what, reason);
}

void join_desktop(const Game &game, void (*end_game)()) {
    give_back_sigpipe();
    session.program = game.program;
    set_window_title(game.title);
    session.request_end = end_game;
    end_on_signals();
    end_on_x_errors();
    // Runs before the library's exit handler, which was registered first and closes the window.
    std::atexit(mark_leaving);
    watch_window(_xwin.wm_window);
}

} // namespace desktop
