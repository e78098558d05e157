// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Steps that the play of any game is made of: waiting for a picture in its window, and leaving
// with Escape. Every wait is stretched by the slowness the game was started with.
#pragma once

#include "game_process.h"

#include <functional>
#include <optional>

namespace testsupport {

// A rectangle of a window, in window coordinates.
struct Area {
    int x, y, w, h;
};

using PictureTest = std::function<bool(const Snapshot &)>;

// Grabs the window until the picture passes the test; the grab that passed, or nullopt when
// timeout_s runs out or the game ends first.
std::optional<Snapshot> wait_for_picture(GameProcess &game, const PictureTest &test,
                                         double timeout_s);
// The same for one rectangle of the window, whose grab is quicker.
std::optional<Snapshot> wait_for_picture(GameProcess &game, const PictureTest &test,
                                         double timeout_s, Area area);

// Waits until the game has drawn its first frame (anything but a black window): it is in its
// main loop by then, polling its input. False when none comes within timeout_s.
bool wait_for_first_frame(GameProcess &game, double timeout_s);

// Holds Escape, again and again, until the game ends: a game that reads Escape once per tick
// or once per pass of its loop sees it, and so does a screen that waits for a key. The exit, or
// nullopt when the game still runs after timeout_s.
std::optional<ExitResult> quit_with_escape(GameProcess &game, double timeout_s);

} // namespace testsupport
