// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "stop_self.h"

#include "spawn_program.h"

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

const int kDelayerPeriod_ms = 10;
// A gap this long between two of the delayer's calls, fifty of its periods, is a stop.
const std::chrono::milliseconds kStopGap{500};

// The steady clock's count at the delayer's last call; 0 stands for no call since
// delay_stopped_ticks.
std::atomic<Clock::rep> last_call{0};

// Runs in the timer's thread, ahead of the game's tick callback.
void sleep_after_a_stop() {
    const Clock::rep now = Clock::now().time_since_epoch().count();
    // Calls 10 ms apart return at once. After a 3 s stop the gap is 3000 ms, which is over
    // kStopGap, so this call sleeps.
    const Clock::rep last = last_call.exchange(now);
    if (last == 0 || Clock::duration(now - last) < kStopGap)
        return;
    const std::chrono::duration<double> late(testsupport::kStoppedTicksLate_s);
    std::this_thread::sleep_for(late);
    // Stamped again after the sleep, so the next call measures its gap from the end of the sleep.
    last_call = Clock::now().time_since_epoch().count();
}

} // namespace

namespace testsupport {

Continuer::Continuer() {
    Command continuer;
    continuer.argv = {CONTINUE_AT_PROGRAM, std::to_string(getpid())};
    // Its standard input is the read end of moment_.
    continuer.in = Stream::descriptor(moment_.read_end());
    pid_ = spawn(continuer);
}

Continuer::~Continuer() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// The moment goes out as nanoseconds on the steady clock followed by a newline. It must be written
// before the stop, since a stopped process writes nothing.
Clock::time_point Continuer::stop_until(Clock::time_point moment) {
    const std::string line =
        std::to_string(std::chrono::nanoseconds(moment.time_since_epoch()).count()) + "\n";
    const ssize_t written = write(moment_.write_end(), line.data(), line.size());
    (void)written;
    raise(SIGSTOP);
    return Clock::now();
}

void stop_this_process_for(double seconds) {
    Command waker;
    waker.argv = {"sh", "-c",
                  "sleep " + std::to_string(seconds) + "; kill -CONT " + std::to_string(getpid())};
    waker.search_path = true;
    const pid_t pid = spawn(waker);
    // The waker is started before the stop so that something is there to send SIGCONT; waitpid
    // then reaps it.
    raise(SIGSTOP);
    waitpid(pid, nullptr, 0);
}

int delay_stopped_ticks() {
    // Cleared so that the first call does not compare with a stale stamp.
    last_call = 0;
    return install_int(sleep_after_a_stop, kDelayerPeriod_ms);
}

void stop_delaying_stopped_ticks() {
    remove_int(sleep_after_a_stop);
}

int stop_and_run_passes(double stop_s, double tick_s, const std::function<void()> &pass) {
    const int kPhaseAndRounding_ticks = 2;
    const Clock::time_point stopped = Clock::now();
    stop_this_process_for(stop_s);
    const Clock::time_point continued = Clock::now();
    const std::chrono::duration<double> passes_for(2 * kStoppedTicksLate_s);
    Clock::time_point last = continued;
    while (last - continued < passes_for) {
        pass();
        last = Clock::now();
    }
    // Example: with stop_s 1 and tick_s 0.01, 1.52 s from the stop to the last pass gives 0.52 s,
    // so 52 ticks plus 2, which is 54.
    const double since_continue_s = std::chrono::duration<double>(last - stopped).count() - stop_s;
    return static_cast<int>(since_continue_s / tick_s) + kPhaseAndRounding_ticks;
}

} // namespace testsupport
