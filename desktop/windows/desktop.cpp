// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The game's start and end on a Windows desktop. The window's icon is the program's own (its
// resources hold it, and the library gives it to the window), and Windows asks a game to end
// through its window's close button and Alt+F4, which the game's own close callback takes.
#include "desktop.h"

#include <allegro.h>

namespace desktop {

// Nothing to do before the library makes the window: its icon comes from the program's
// resources.
void prepare_window(const Game &) {}

void join_desktop(const Game &game, void (*)()) {
    set_window_title(game.title);
}

// The frame goes to the window through DirectDraw, in the game's own memory: nothing of it is
// shared with other users.
void make_frame_memory_private() {}

// No signal can end a Windows game: its status is the game's own.
int finish(int status) {
    return status;
}

} // namespace desktop
