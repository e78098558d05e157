// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Ways of playing the lander's real program in its window, shared by its end-to-end tests, the
// memory check and the screenshot.
#pragma once

#include "game_process.h"

#include <optional>

namespace lander_play {

const int kWindowW_px = 640, kWindowH_px = 480;

// The game's plain colours as the window shows them.
bool is_white(testsupport::Rgb c);
bool is_green(testsupport::Rgb c);
bool is_red(testsupport::Rgb c);
// How many pixels of the rectangle [x0, x1) × [y0, y1), within the picture, pass the test.
int count_if(const testsupport::Snapshot &s, bool (*test)(testsupport::Rgb), int x0, int y0, int x1,
             int y1);

// Whether a picture of the whole window shows the green instruction line at (20, 20).
bool instruction_shown(const testsupport::Snapshot &window);
// Whether a picture of the whole window shows an outcome message: red text on the line whose
// top is at y = 240.
bool message_shown(const testsupport::Snapshot &window);

// Waits for the window, gives it the keyboard and waits for the first frame (the window opens
// before the keyboard is installed, the first frame comes after it); the first frame, or
// nullopt when none shows.
std::optional<testsupport::Snapshot> start(testsupport::GameProcess &game);

// Waits for an outcome message; false when none shows within timeout_s.
bool wait_for_message(testsupport::GameProcess &game, double timeout_s);

// Answers an outcome screen with a key, as a player would: once the keys of the screen's first
// moments are no longer thrown away, and again until the next attempt's frames cover the
// message (a slow game may still be in that wait when the key comes). False when the message
// stays.
bool answer_outcome(testsupport::GameProcess &game);

// A few seconds of play: steering and thrusting, a fall to an outcome, the outcome screen
// answered and a turn in the next attempt. Throws std::runtime_error when the game does not
// answer as it should.
void play_a_while(testsupport::GameProcess &game);

// The moment of the README's picture: the craft early in its fall, its engine firing.
testsupport::Snapshot play_to_picture(testsupport::GameProcess &game);

} // namespace lander_play
