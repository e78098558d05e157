// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Stops this test program, as Ctrl+Z in its terminal would, and has it continued after a while,
// as fg would: for the tick-level tests of a game stopped and continued.
#pragma once

#include "spawn_program.h"

#include <chrono>
#include <functional>
#include <sys/types.h>

namespace testsupport {

// Stops this process with SIGSTOP; a small shell started first sends it SIGCONT after the given
// seconds. Returns once the process runs again; throws when that shell cannot be started.
void stop_this_process_for(double seconds);

// A program started ahead of a stop, which continues this process at a moment told to it just
// before the stop: for a stop that must end at a known moment, such as half-way between two of
// a timer's ticks.
class Continuer {
  public:
    // Starts the program; throws when it cannot be started.
    Continuer();
    ~Continuer();
    Continuer(const Continuer &) = delete;
    Continuer &operator=(const Continuer &) = delete;

    // Stops this process with SIGSTOP, once; the program continues it at the moment given on
    // the steady clock (CLOCK_MONOTONIC), or as soon as it has stopped if that is later.
    // Returns as soon as this process runs again, with that moment, without waiting for the
    // program's end, which may come much later on a busy machine or under the sanitizers, whose
    // leak check runs then: a loop that waited for it would take the continue late. The program
    // is ended and waited for with this object.
    std::chrono::steady_clock::time_point stop_until(std::chrono::steady_clock::time_point moment);

  private:
    Pipe moment_;
    pid_t pid_ = -1;
};

// How late the timer hands a stop's ticks over while delay_stopped_ticks is in place: well
// within the time a game drops them for after a continue (a second, pause.h), and long enough
// for the main thread to have taken the continue and looked at its due ticks first.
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
