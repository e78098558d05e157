// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// One attempt at landing: its start, the logic tick, the frame and one pass of the main loop.
#pragma once

#include "dude.h"
#include "outcome.h"

#include <allegro.h>
#include <atomic>

// The timer signals this many logic ticks a second.
const int kTicksPerSecond = 30;

// Logic ticks signalled by the timer and not run yet.
extern std::atomic<int> logic_time;

// The lines the craft must keep off or land on.
struct arena {
    int floor;      // y of the floor line
    int left_wall;  // x of the left wall
    int right_wall; // x of the right wall
};

// Puts the craft at its random start, drops the pending ticks and lays out the lines.
arena start_attempt(dude &craft);

// Which floor outcome the craft earns, judged on speed first, then on how upright it is.
outcome judge_landing(const dude &craft);

// One logic tick. A contact with a wall or the floor, found on the position the previous tick
// left, ends the attempt at once and is returned; otherwise the craft steers, thrusts, falls
// and moves, one tick is taken from logic_time and none is returned.
outcome tick(dude &craft, const arena &lines);

// The instruction, the craft, the floor and the walls, into the buffer; then the buffer goes to
// the screen and is cleared for the next frame.
void draw_frame(BITMAP *buffer, const dude &craft, const arena &lines);

// One pass of the main loop; false once the game must end (Escape down or the window closed),
// which is looked at only here, before the ticks. Otherwise every due tick runs; a contact shows
// its outcome and starts the next attempt, dropping the ticks still due, and the pass ends there;
// without one, a frame is drawn.
bool run_pass(BITMAP *buffer, dude &craft, arena &lines);
