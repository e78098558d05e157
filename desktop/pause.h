// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A game stopped from its terminal (Ctrl+Z, or SIGSTOP) and continued (fg, or SIGCONT) goes on
// from where it stopped. The library's timer counts the stopped time as ticks that came due,
// and hands them over in a burst when the process continues; those ticks are dropped, not run,
// however slowly the timer hands them over. Ticks that are late for any other reason (a slow
// frame, a busy machine) are still run.
//
// The continue is taken on the main loop's thread alone, so that it is always noticed before the
// loop's next look at the due ticks: every other thread blocks SIGCONT. A blocked SIGCONT still
// continues the process; only its handler waits for a thread that takes it.
//
// In a browser there is no terminal, and it is the page that stops: a hidden tab, a minimised
// window or a page the browser freezes. Its time is dropped the same way: whatever is due while
// the page is hidden, and once more when it comes back.
#pragma once

#include <atomic>

namespace desktop {

// Blocks SIGCONT on the calling thread, and so on every thread it starts from now on (the game
// library's, the window's watcher), which inherit its blocked signals. prepare_window calls it
// on the main thread before allegro_init starts the library's first thread.
void block_continue_for_threads_to_come();

// From now on a continue after a stop is noticed, on the calling thread alone: SIGCONT is
// unblocked there; and the tick timer's period is measured from the ticks noted from now on.
// Call it on the main loop's thread once every other thread and the tick timer have started,
// just before the main loop.
void drop_stopped_time();

// The tick timer's callback calls it for every tick, in place of counting the tick in due
// itself: it counts the tick and notes when it came as one step, so that the loop never finds
// a tick counted that is not yet noted, nor the other way round.
void count_tick(std::atomic<int> &due);

// One turn of a loop that waits for the next tick. On the desktop it does nothing, and the loop
// spins as it always has; in a browser it hands the page back to the browser for a moment, which
// runs the library's timers: without it no tick would ever come.
void idle();

// Whether a tick is due, for the loop that runs them: true while due is above 0. It never waits.
// After a continue, whatever is due is dropped, and so are the rest of the ticks that came due
// while the process was stopped (as many as the stop lasted periods of the tick timer), as the
// timer hands them over, for up to a second: from the continue on, every tick that comes due
// runs, however late, and no other.
bool ticks_due(std::atomic<int> &due);

} // namespace desktop
