// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "gnome_session.h"

#include "spawn_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The keeper that starts and ends the session (see gnome_session_keeper.cpp).
const char *const kKeeper = GNOME_SESSION_KEEPER_PROGRAM;
// mutter, its bus and its Xwayland start in one or two seconds; a loaded machine is slower.
const int kStartDeadline_ms = 120000;

// The keeper's one line, or "" when it ends without one or the deadline passes.
std::string read_line(int fd) {
    std::string line;
    char c;
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        const int n = poll(&ready, 1, kStartDeadline_ms);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

GnomeSession::GnomeSession(int width, int height) {
    Pipe to_keeper, from_keeper;
    Command command;
    command.argv = {kKeeper, std::to_string(width) + "x" + std::to_string(height)};
    command.in = Stream::descriptor(to_keeper.read_end());
    command.out = Stream::descriptor(from_keeper.write_end());
    keeper_ = spawn(command);
    from_keeper.close_write_end();
    // The keeper ends the session when this end closes: with this object, or with the test
    // program. It is the only copy: the pipe's ends close in every program started.
    to_keeper_ = fcntl(to_keeper.write_end(), F_DUPFD_CLOEXEC, 0);
    std::istringstream words(read_line(from_keeper.read_end()));
    std::string state;
    words >> state;
    if (state == "up" && words >> display_name_ >> compositor_ >> runtime_dir_)
        return;
    std::string reason;
    std::getline(words >> std::ws, reason);
    close(to_keeper_);
    waitpid(keeper_, nullptr, 0);
    throw std::runtime_error("the GNOME session did not start: " +
                             (reason.empty() ? std::string("no word from its keeper") : reason));
}

GnomeSession::~GnomeSession() {
    close(to_keeper_);
    waitpid(keeper_, nullptr, 0);
}

void GnomeSession::kill_compositor() {
    kill(compositor_, SIGKILL);
}

} // namespace testsupport
