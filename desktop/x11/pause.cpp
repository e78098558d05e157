// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A stop's ticks dropped after a continue, as the timer hands them over (pause.h).
#include "pause.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <mutex>

namespace {

// The stopped time's ticks are dropped as the timer hands them over, for this long after the
// continue: a timer that hands some over later still has them run, as ticks late for another
// reason, so a misjudged stop never costs a game more than this of its play.
const long long kDropWindow_ns = 1'000'000'000;
const double kNsPerTimerUnit = 1e9 / TIMERS_PER_SECOND;

// The number-th tick noted since drop_stopped_time, and when; the 0th is drop_stopped_time's
// call itself.
struct Tick {
    long long number = 0;
    long long at_ns = 0;
};

// The ticks as the timer hands them over: written by count_tick on the timer's thread, read on
// the main loop's thread, under ticks_lock. A tick is counted in due under the same lock, so that
// every tick in due is noted here by the time the loop looks.
struct TickLog {
    Tick first;
    Tick last;
    // The longest gap between two ticks among those that began after the last continue was
    // taken, and the tick before it.
    long long longest_gap_ns = 0;
    Tick before_longest_gap;
    long long taken_ns = 0; // when the main loop's thread last took a continue
};

std::mutex ticks_lock;
TickLog ticks;

// The stopped time's ticks after a continue, on the main loop's thread alone: the ticks from
// number after + 1 to after + count came due while the process was stopped.
struct Drop {
    long long after = 0;
    long long count = 0;
    long long dropped = 0;  // of those, how many have been taken out of due
    long long until_ns = 0; // the end of the drop window
};
Drop drop;

std::atomic<long long> continued_ns{0};
std::atomic<bool> continued{false};
static_assert(std::atomic<long long>::is_always_lock_free, "the SIGCONT handler stores it");

long long now_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

extern "C" void on_continue(int) {
    continued_ns = now_ns();
    continued = true;
}

// The period of the library's timer handler that hands the ticks over, from its own table of
// handlers, where the game put it in: the handler whose period is nearest the ticks' rate up to
// upto, or, before two ticks have come, the slowest one (the game's tick timer is its slowest);
// 0 when there is none.
double period_ns(const Tick &upto) {
    const double rate = upto.number > 1 ? static_cast<double>(upto.at_ns - ticks.first.at_ns) /
                                              static_cast<double>(upto.number - 1)
                                        : 0;
    double nearest = 0;
    for (int slot = 0; slot < MAX_TIMERS; ++slot) {
        const TIMER_QUEUE &handler = _timer_queue[slot];
        if ((!handler.proc && !handler.param_proc) || handler.speed <= 0)
            continue;
        const double period = static_cast<double>(handler.speed) * kNsPerTimerUnit;
        const bool nearer =
            rate > 0 ? std::fabs(std::log(period / rate)) < std::fabs(std::log(nearest / rate))
                     : period > nearest;
        if (nearest == 0 || nearer)
            nearest = period;
    }
    return nearest;
}

// How many of the tick timer's periods fit between the tick and the moment: the ticks that came
// due after it, up to then. None after no tick.
long long periods_after(const Tick &tick, long long moment_ns) {
    const double period = period_ns(tick);
    if (tick.at_ns == 0 || period <= 0)
        return 0;
    return static_cast<long long>((moment_ns - tick.at_ns) / period);
}

// On taking a continue: whatever is due then goes, so that from the continue on no more ticks
// run than real time allows, and the rest of the stopped time's ticks are to go as they come.
// Every tick that goes with due here is one of those noted: none is taken out again later.
// The stop lies after the last tick when the timer has handed over none of its ticks yet, or
// else in the longest gap between two ticks since the last continue was taken. As many periods
// as fit between the tick before it and the continue came due while the process was stopped.
void plan_drop(std::atomic<int> &due) {
    const long long at = continued_ns;
    std::lock_guard<std::mutex> hold(ticks_lock);
    due = 0;
    const Tick before =
        at - ticks.last.at_ns > ticks.longest_gap_ns ? ticks.last : ticks.before_longest_gap;
    const long long stopped = periods_after(before, at);
    const long long handed_over = std::min(stopped, ticks.last.number - before.number);
    drop = Drop{before.number, stopped, handed_over, at + kDropWindow_ns};
    ticks.longest_gap_ns = 0;
    ticks.before_longest_gap = Tick{};
    ticks.taken_ns = now_ns();
}

// Takes n ticks out of due, or as many as it holds: it never goes below none due.
void take_out(std::atomic<int> &due, long long n) {
    for (int held = due;;) {
        const int taken = static_cast<int>(std::min<long long>(n, std::max(held, 0)));
        if (due.compare_exchange_weak(held, held - taken))
            return;
    }
}

// Takes the stopped time's ticks that the timer has handed over since the last look out of due,
// and tells whether a tick is due then. The timer counts no tick meanwhile: what is left in due
// is the ticks to run, and no stopped tick is counted in it before it has been dropped.
bool drop_handed_over(std::atomic<int> &due) {
    std::lock_guard<std::mutex> hold(ticks_lock);
    const long long handed_over = std::min(drop.count, ticks.last.number - drop.after);
    take_out(due, handed_over - drop.dropped);
    drop.dropped = handed_over;
    if (now_ns() > drop.until_ns)
        drop.count = drop.dropped;
    return due > 0;
}

// Blocks (SIG_BLOCK) or unblocks (SIG_UNBLOCK) SIGCONT on the calling thread.
void mask_continue(int how) {
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    pthread_sigmask(how, &cont, nullptr);
}

} // namespace

namespace desktop {

void block_continue_for_threads_to_come() {
    mask_continue(SIG_BLOCK);
}

void drop_stopped_time() {
    {
        std::lock_guard<std::mutex> hold(ticks_lock);
        ticks = TickLog{};
        ticks.last = Tick{0, now_ns()};
    }
    drop = Drop{};
    struct sigaction action {};
    action.sa_handler = on_continue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
    mask_continue(SIG_UNBLOCK);
}

void count_tick(std::atomic<int> &due) {
    const long long now = now_ns();
    std::lock_guard<std::mutex> hold(ticks_lock);
    due += 1;
    const Tick tick{ticks.last.number + 1, now};
    const long long gap = now - ticks.last.at_ns;
    if (tick.number == 1)
        ticks.first = tick;
    if (ticks.last.at_ns >= ticks.taken_ns && gap > ticks.longest_gap_ns) {
        ticks.longest_gap_ns = gap;
        ticks.before_longest_gap = ticks.last;
    }
    ticks.last = tick;
}

// The loop spins: the library's timer runs on a thread of its own.
void idle() {}

bool ticks_due(std::atomic<int> &due) {
    // A plain read first: the loops ask many times a second, and a continue is rare.
    if (continued.load(std::memory_order_relaxed) && continued.exchange(false))
        plan_drop(due);
    if (drop.dropped < drop.count)
        return drop_handed_over(due);
    return due > 0;
}

} // namespace desktop
