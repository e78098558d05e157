// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "stop_self.h"

#include "spawn_program.h"

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

void stop_this_process_for(double seconds) {
    Command waker;
    waker.argv = {"sh", "-c",
                  "sleep " + std::to_string(seconds) + "; kill -CONT " + std::to_string(getpid())};
    waker.search_path = true;
    const pid_t pid = spawn(waker);
    raise(SIGSTOP);
    waitpid(pid, nullptr, 0);
}

} // namespace testsupport
