// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Continues a stopped process at a moment of the system's monotonic clock, so that a test can
// end a stop at a known moment, between two of a timer's ticks (stop_self.h).
//
// Usage: continue_at PID, with the moment, in nanoseconds, on standard input. Sends PID SIGCONT
// at that moment, or as soon as PID has stopped if it has not yet. Exits 1 when PID has gone
// first, or no moment came.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/types.h>

namespace {

const long kNsPerS = 1'000'000'000;
const long kStoppedPoll_ns = 1'000'000;

// Whether the process is stopped: its state in /proc/PID/stat, the field after its command's
// closing parenthesis, is T.
bool stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end_of_command = line.rfind(')');
    return end_of_command != std::string::npos && line.compare(end_of_command, 3, ") T") == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2)
        return 2;
    const pid_t pid = static_cast<pid_t>(std::atol(argv[1]));
    long long moment_ns = 0;
    if (std::scanf("%lld", &moment_ns) != 1)
        return 1;
    const timespec moment{static_cast<time_t>(moment_ns / kNsPerS), moment_ns % kNsPerS};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &moment, nullptr) == EINTR)
        ;
    const timespec poll{0, kStoppedPoll_ns};
    while (!stopped(pid)) {
        if (kill(pid, 0) != 0)
            return 1;
        nanosleep(&poll, nullptr);
    }
    return kill(pid, SIGCONT) == 0 ? 0 : 1;
}
