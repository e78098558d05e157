// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The launcher every program started by the tests goes through: it asks the kernel to kill it
// when its parent, the test program, ends, and then becomes the program. A killed test program
// thus takes its virtual display and its games with it, even when it has no chance to clean up.
//
// Usage: die_with_parent PARENT_PID REPORT_FD file|path PROGRAM [ARG...]
// PARENT_PID is the test program's: a test program that ended before the kernel was asked is
// seen here as a parent of another pid, and then nothing is run. With "path", PROGRAM is looked
// up on the PATH. When PROGRAM cannot be run, the error number goes to REPORT_FD; once it runs,
// REPORT_FD is closed, which tells the test program so.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const int kFirstCommandArg = 4;
const int kCannotRun = 127; // the shell's status for a command that could not be run

void report(int fd, int error) {
    ssize_t unused = write(fd, &error, sizeof error);
    (void)unused;
}

} // namespace

int main(int argc, char **argv) {
    if (argc <= kFirstCommandArg)
        return kCannotRun;
    const pid_t parent = static_cast<pid_t>(std::strtol(argv[1], nullptr, 10));
    const int report_fd = static_cast<int>(std::strtol(argv[2], nullptr, 10));
    const bool search_path = std::strcmp(argv[3], "path") == 0;
    char **command = argv + kFirstCommandArg;

    fcntl(report_fd, F_SETFD, FD_CLOEXEC);
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        report(report_fd, errno);
        return kCannotRun;
    }
    // The parent may have ended between the start and the request: this one is an orphan then.
    if (getppid() != parent)
        return kCannotRun;
    if (search_path)
        execvp(command[0], command);
    else
        execv(command[0], command);
    report(report_fd, errno);
    return kCannotRun;
}
