// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A start that fails: a player who started the game from Explorer reads why in a message box,
// and one who started it from a console reads the same line there too.
#include "desktop.h"

#include <allegro.h>
#include <winalleg.h>

#include <cstdio>
#include <string>

namespace {

// Writes "program: what: reason" on stderr and shows it in a message box over the game's window,
// if it has one yet.
void say_in_a_box(const char *program, const std::string &what, const char *reason) {
    const std::string line = what + ": " + reason;
    std::fprintf(stderr, "%s: %s\n", program, line.c_str());
    std::fflush(stderr);
    MessageBoxA(win_get_window(), line.c_str(), program, MB_OK | MB_ICONERROR);
}

} // namespace

namespace desktop {

void report_start_failure(const char *program) {
    say_in_a_box(program, "cannot start the game library",
                 allegro_error[0] ? allegro_error : kNoReasonGiven);
}

void report_failure(const char *program, const char *what, const char *reason) {
    say_in_a_box(program, what, reason);
}

} // namespace desktop
