// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "virtual_display.h"

#include "spawn_program.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace testsupport {

namespace {
// The budget counts only the 5 ms sleeps between empty reads, so 20000 allows up to 4000 of them;
// time spent in reads that return a byte is not counted.
const int kStartTimeoutMs = 20000;
}

VirtualDisplay::VirtualDisplay(int width, int height, int depth, LastClientGone last_client_gone) {
    Pipe ready;
    const std::string screen =
        std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    Command command;
    // What the server does when its last client has gone: nothing (-noreset), or end.
    const std::string reset = last_client_gone == LastClientGone::ends ? "-terminate" : "-noreset";
    // With -displayfd, Xvfb picks a free display number itself and writes it to the given
    // descriptor, so several tests can each start one without choosing numbers.
    command.argv = {"Xvfb",      "-displayfd", std::to_string(ready.write_end()),
                    "-screen",   "0",          screen,
                    "-nolisten", "tcp",        reset};
    command.search_path = true;
    command.out = Stream::null();
    command.err = Stream::null();
    command.kept_fds = {ready.write_end()};
    try {
        pid_ = spawn(command);
    } catch (const std::runtime_error &e) {
        throw std::runtime_error(std::string(e.what()) + " (is the xvfb package installed?)");
    }
    // With the parent's copy closed, read returns 0 as soon as Xvfb exits or closes its end, so a
    // dead server ends the loop at once instead of after the whole timeout.
    ready.close_write_end();

    // Xvfb writes its display number, then a newline, once it accepts clients.
    std::string number;
    char c;
    // Non-blocking, so a silent server costs counted sleeps rather than a read that never returns.
    fcntl(ready.read_end(), F_SETFL, O_NONBLOCK);
    for (int waited = 0; waited < kStartTimeoutMs;) {
        ssize_t n = read(ready.read_end(), &c, 1);
        if (n == 1) {
            if (c == '\n')
                break;
            number += c;
        } else if (n == 0 || (n < 0 && errno != EAGAIN)) {
            break;
        } else {
            usleep(5000);
            waited += 5;
        }
    }
    // An empty number covers the timeout, an early exit and a read error alike; the server is
    // killed and reaped so that no process is left behind.
    if (number.empty()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    // Xvfb writing "12\n" gives ":12".
    name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    stop();
}

void VirtualDisplay::stop() {
    // pid_ is -1 after a stop, so the destructor after an explicit stop, or a second stop, does
    // nothing.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

bool x_library_takes_display_name(const std::string &name) {
    char *host = nullptr;
    int number = 0, screen = 0;
    // xcb_parse_display returns nonzero when it parses the name; the host it allocates is released
    // with free, which also accepts a null host.
    const bool taken = xcb_parse_display(name.c_str(), &host, &number, &screen) != 0;
    std::free(host);
    return taken;
}

} // namespace testsupport
