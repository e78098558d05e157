// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game's start and end in a browser page. The page is the window: it has no icon of its own
// to give, no close button (a closed tab takes the game with it), no frame memory shared with
// anyone and no signals; the game's status goes to the page when main returns.
#include "desktop.h"
#include "shared/standard_streams.h"

#include <allegro.h>

namespace desktop {

// The page reads stdout and stderr from the first line on.
void connect_standard_streams() {}

void prepare_window(const Game &) {}

void join_desktop(const Game &game, void (*)()) {
    set_window_title(game.title);
}

// The frame is drawn on the page's canvas from the game's own memory.
void make_frame_memory_private() {}

int finish(int status) {
    return status;
}

} // namespace desktop
