// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "keeper_connection.h"

#include "spawn_program.h"

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The keeper's one line, or "" when it ends without one or the deadline passes.
std::string read_line(int fd, int deadline_ms) {
    std::string line;
    char c;
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        const int n = poll(&ready, 1, deadline_ms);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

} // namespace

KeeperConnection::KeeperConnection(const std::vector<std::string> &argv, int start_deadline_ms,
                                   std::size_t words_after_up, const std::string &not_ready) {
    Pipe to_keeper, from_keeper;
    Command command;
    command.argv = argv;
    command.in = Stream::descriptor(to_keeper.read_end());
    command.out = Stream::descriptor(from_keeper.write_end());
    keeper_ = spawn(command);
    from_keeper.close_write_end();
    // The keeper ends what it keeps when this end closes: with this object, or with the test
    // program. It is the only copy: the pipe's ends close in every program started.
    to_keeper_ = fcntl(to_keeper.write_end(), F_DUPFD_CLOEXEC, 0);
    std::istringstream line(read_line(from_keeper.read_end(), start_deadline_ms));
    std::string state;
    line >> state;
    if (state == "up") {
        words_.assign(std::istream_iterator<std::string>(line), {});
        if (words_.size() >= words_after_up)
            return;
    }
    std::string reason;
    std::getline(line >> std::ws, reason);
    close(to_keeper_);
    waitpid(keeper_, nullptr, 0);
    throw std::runtime_error(not_ready + ": " +
                             (reason.empty() ? std::string("no word from its keeper") : reason));
}

KeeperConnection::~KeeperConnection() {
    close(to_keeper_);
    waitpid(keeper_, nullptr, 0);
}

} // namespace testsupport
