// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A game stopped from its terminal (Ctrl+Z, or SIGSTOP) and continued (fg, or SIGCONT) goes on
// from where it stopped. The library's timer counts the stopped time as ticks that came due,
// and delivers them all at once when the process continues; those ticks are dropped, not run.
// Ticks that are late for any other reason (a slow frame, a busy machine) are still run.
#pragma once

#include <atomic>

namespace desktop {

// From now on a continue after a stop is noticed. join_desktop calls it.
void drop_stopped_time();

// Call it from the tick timer's callback, on every call.
void note_tick();

// Whether a tick is due, for the loop that runs them: true while due is above 0. After a
// continue, the ticks that came due while the process was stopped are dropped first: it waits
// for the timer to deliver them (at most one tick's time) and then sets due to 0.
bool ticks_due(std::atomic<int> &due);

} // namespace desktop
