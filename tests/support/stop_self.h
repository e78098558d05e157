// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Stops this test program, as Ctrl+Z in its terminal would, and has it continued after a while,
// as fg would: for the tick-level tests of a game stopped and continued.
#pragma once

#include <functional>

namespace testsupport {

// Stops this process with SIGSTOP; a small shell started first sends it SIGCONT after the given
// seconds. Returns once the process runs again; throws when that shell cannot be started.
void stop_this_process_for(double seconds);

// How late the timer hands a stop's ticks over while delay_stopped_ticks is in place: well
// within the game's longest wait for them after a continue (half a second), and long enough for
// the main thread to have taken the continue and looked at its due ticks first.
const double kStoppedTicksLate_s = 0.25;

// The library's timer hands the ticks that came due while the process was stopped over as soon
// as it runs again, usually before the main thread has taken the continue. This makes them come
// kStoppedTicksLate_s late: a timer callback that sleeps, in the timer's thread, on its first
// call after a stop. Put it in after install_timer and before the game's tick timer: the library
// calls its timer callbacks in the order of their slots, and a callback takes the first free
// slot. 0 on success, as install_int.
int delay_stopped_ticks();
void stop_delaying_stopped_ticks();

// Stops this process for stop_s seconds, then runs pass again and again for twice
// kStoppedTicksLate_s. Gives the most ticks of tick_s seconds that can have come due in real
// time from the continue (no sooner than stop_s after the stop) to the end of the last pass,
// with two to spare for the timer's phase and the rounding.
int stop_and_run_passes(double stop_s, double tick_s, const std::function<void()> &pass);

} // namespace testsupport
