// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Ways of playing wellfight's real program in its window, shared by its end-to-end tests, the
// memory check and the screenshot.
#pragma once

#include "game_process.h"

namespace wellfight_play {

const int kWindowW_px = 800, kWindowH_px = 600;

// Left alone, the player's ship falls into a well next to it about half a second after the
// start, so the play of the first moments starts right after the window shows.
const double kQuickSettle_s = 0.05;
const double kUsualSettle_s = 0.3;

// Waits for the window, settle_s more for the game's input to catch up, and gives the window the
// keyboard; false when no window shows.
bool start(testsupport::GameProcess &game, double settle_s = kUsualSettle_s);

// Holds (or lets go of) Down and Left at once, which carry the ship clear of the well beside its
// start and on towards the arena's bottom-left.
void steer_clear(testsupport::GameProcess &game, bool hold);

// A few seconds of play: flying with each arrow key, aiming with the pointer, firing with Space
// and with the left button, held down for a moment at the end.
void play_a_while(testsupport::GameProcess &game);

// The moment of the README's picture: the ship steered clear of the nearby well, firing towards
// the pointer on its way.
testsupport::Snapshot play_to_picture(testsupport::GameProcess &game);

} // namespace wellfight_play
