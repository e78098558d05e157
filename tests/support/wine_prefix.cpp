// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "wine_prefix.h"

#include "spawn_program.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The keeper that makes and removes the prefix (see wine_prefix_keeper.cpp).
const char *const kKeeper = WINE_PREFIX_KEEPER_PROGRAM;
// wineboot makes a prefix in about 15 s on an idle machine; the keeper gives it up to 4 minutes.
const int kStartDeadline_ms = 300000;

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

WinePrefix::WinePrefix(const std::string &display_name) {
    Pipe to_keeper, from_keeper;
    Command command;
    command.argv = {kKeeper, display_name};
    command.in = Stream::descriptor(to_keeper.read_end());
    command.out = Stream::descriptor(from_keeper.write_end());
    keeper_ = spawn(command);
    from_keeper.close_write_end();
    // The keeper ends the prefix when this end closes: with this object, or with the test
    // program. It is the only copy: the pipe's ends close in every program started.
    to_keeper_ = fcntl(to_keeper.write_end(), F_DUPFD_CLOEXEC, 0);
    std::istringstream words(read_line(from_keeper.read_end()));
    std::string state;
    words >> state;
    if (state == "up" && words >> folder_ >> wineserver_)
        return;
    std::string reason;
    std::getline(words >> std::ws, reason);
    close(to_keeper_);
    waitpid(keeper_, nullptr, 0);
    throw std::runtime_error("the Wine prefix was not made: " +
                             (reason.empty() ? std::string("no word from its keeper") : reason));
}

WinePrefix::~WinePrefix() {
    close(to_keeper_);
    waitpid(keeper_, nullptr, 0);
}

std::vector<std::string> WinePrefix::environment() const {
    return {"WINEPREFIX=" + folder_ + "/prefix", "TMPDIR=" + folder_ + "/tmp", "WINEDEBUG=-all",
            "WINEDLLOVERRIDES=mscoree,mshtml="};
}

} // namespace testsupport
