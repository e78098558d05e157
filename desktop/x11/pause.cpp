// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The stopped time's ticks dropped after a stop and continue, on the main loop's thread.
#include "pause.h"

#include <csignal>
#include <ctime>

namespace {

// The timer hands over the stopped time's ticks in one burst, one call right after another:
// once a tick has come in after the continue, this is ample for the rest of the burst.
const long kBurstEnd_ns = 2'000'000;
// The longest wait for the timer's first tick after a continue; a tick is due far sooner.
const long long kTimerWaitMax_ns = 500'000'000;
const long kPoll_ns = 1'000'000;

std::atomic<long long> last_tick_ns{0};
std::atomic<long long> continued_ns{0};
std::atomic<bool> continued{false};
static_assert(std::atomic<long long>::is_always_lock_free, "the SIGCONT handler stores it");

long long now_ns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

void sleep_ns(long ns) {
    const timespec pause{0, ns};
    nanosleep(&pause, nullptr);
}

extern "C" void on_continue(int) {
    continued_ns = now_ns();
    continued = true;
}

// Until the timer has run once since the continue (it may have run just before the handler
// did, then this waits for its next tick), and its burst is over.
void wait_for_stopped_ticks() {
    const long long since = continued_ns;
    const long long give_up = now_ns() + kTimerWaitMax_ns;
    while (last_tick_ns < since && now_ns() < give_up)
        sleep_ns(kPoll_ns);
    sleep_ns(kBurstEnd_ns);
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
    struct sigaction action {};
    action.sa_handler = on_continue;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGCONT, &action, nullptr);
    mask_continue(SIG_UNBLOCK);
}

void note_tick() {
    last_tick_ns = now_ns();
}

bool ticks_due(std::atomic<int> &due) {
    // A plain read first: the loops ask many times a second, and a continue is rare.
    if (continued.load(std::memory_order_relaxed) && continued.exchange(false)) {
        wait_for_stopped_ticks();
        due = 0;
    }
    return due > 0;
}

} // namespace desktop
