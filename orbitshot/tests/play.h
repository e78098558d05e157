// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Ways of playing orbitshot's real program in its window, shared by its end-to-end tests, the
// memory check and the screenshot.
#pragma once

#include "game_process.h"

namespace orbitshot_play {

const int kWindowW_px = 800, kWindowH_px = 600;
const testsupport::Rgb kTimeText{0, 200, 0};

// Waits for the window and for the first frame with the countdown on it, then gives the window
// the keyboard; false when either never shows.
bool start(testsupport::GameProcess &game);

// Aims at (x, y) and holds the left button for hold_s, charging a shot that leaves on release.
void fire_at(testsupport::GameProcess &game, int x, int y, double hold_s);

// A few seconds of play: shots charged and fired across the field, then the keys the game has
// no use for.
void play_a_while(testsupport::GameProcess &game);

// The moment of the README's picture: one shot on its way and the next one charging.
testsupport::Snapshot play_to_picture(testsupport::GameProcess &game);

} // namespace orbitshot_play
