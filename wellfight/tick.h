// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The tick timer, one logic tick of the dogfight, and one pass of the main loop around it.
#pragma once

#include <atomic>

// The timer makes a tick due this often.
const int TICK_MS = 33;

// The timer's callback: one more tick is due.
void Inc_logic();

// Has the library's timer call Inc_logic every 33 ms; 0 on success, as install_int.
int start_tick_timer();

// The tick's first seven steps in order: input, player fire, volley count-down, ship pass,
// volley re-arm, bullet pass and camera.
void advance_world();

// The whole tick: the world advances, then its frame is drawn into buffer.
void run_tick();

// Set when the player presses the window's close button: the game ends as with Escape.
extern std::atomic<bool> window_closed;

// One pass of the main loop: false when Escape is down or the window was closed (nothing else is
// done then); otherwise runs one due tick, if any, and copies buffer to the screen, tick or not.
bool run_pass();
