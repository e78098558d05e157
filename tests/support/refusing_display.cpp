// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT
#include "refusing_display.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {

// Display numbers tried for the stand-in, far above those Xvfb picks for the tests' displays.
const int kFirstNumber = 400;
const int kLastNumber = 999;
const char kSocketFolder[] = "/tmp/.X11-unix";
const mode_t kSocketFolderMode = 01777; // as the X servers make it: everyone's, sticky
const int kRelayBuffer_bytes = 65536;

// An address of the local X sockets: the abstract one (a name that starts with a zero byte, which
// Xlib tries first on Linux) or the one in the file system.
sockaddr_un socket_address(const std::string &path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    return address;
}

socklen_t address_length(const std::string &path, bool abstract) {
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() +
                                  (abstract ? 1 : 0));
}

// A socket listening at path, or -1 when the address is taken.
int listen_at(const std::string &path, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
    const sockaddr_un address = socket_address(path, abstract);
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), address_length(path, abstract)) !=
            0 ||
        listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int connect_to(const std::string &path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = socket_address(path, false);
    if (fd >= 0 &&
        connect(fd, reinterpret_cast<const sockaddr *>(&address), address_length(path, false)) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

pid_t peer(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.pid;
}

// Passes what from has to say on to to; false once either side has closed.
bool pass(int from, int to) {
    char buffer[kRelayBuffer_bytes];
    const ssize_t n = read(from, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t m = send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
        if (m < 0 && errno == EINTR)
            continue;
        if (m <= 0)
            return false;
        sent += m;
    }
    return true;
}

std::string socket_path(int number) {
    return std::string(kSocketFolder) + "/X" + std::to_string(number);
}

} // namespace

RefusingDisplay::RefusingDisplay(const std::string &real_display, int refusals)
    : real_socket_(socket_path(std::stoi(real_display.substr(1)))), refusals_(refusals) {
    mkdir(kSocketFolder, kSocketFolderMode);
    for (int number = kFirstNumber; number <= kLastNumber && name_.empty(); ++number) {
        const std::string path = socket_path(number);
        const int abstract = listen_at(path, true);
        if (abstract < 0)
            continue;
        const int file = listen_at(path, false);
        if (file < 0) {
            close(abstract);
            continue;
        }
        listeners_ = {abstract, file};
        socket_path_ = path;
        name_ = ":" + std::to_string(number);
    }
    if (name_.empty())
        throw std::runtime_error("no free display number for the refusing display");
    if (pipe2(wake_, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    thread_ = std::thread(&RefusingDisplay::relay, this);
}

RefusingDisplay::~RefusingDisplay() {
    const char stop = 0;
    const ssize_t written = write(wake_[1], &stop, 1);
    (void)written;
    thread_.join();
    for (int fd : listeners_)
        close(fd);
    unlink(socket_path_.c_str());
    close(wake_[0]);
    close(wake_[1]);
}

// Closes or passes on each new connection, then relays every open one both ways, until the
// destructor wakes it.
void RefusingDisplay::relay() {
    std::vector<std::pair<int, int>> links; // the program's end, the real display's end
    for (;;) {
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
        for (int fd : listeners_)
            fds.push_back({fd, POLLIN, 0});
        for (const auto &[program, display] : links) {
            fds.push_back({program, POLLIN, 0});
            fds.push_back({display, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents)
            break;
        // The links that were open when poll began, each with its two entries in fds.
        std::vector<std::pair<int, int>> open;
        std::size_t i = 1 + listeners_.size();
        for (const auto &[program, display] : links) {
            const bool through = (!fds[i].revents || pass(program, display)) &&
                                 (!fds[i + 1].revents || pass(display, program));
            i += 2;
            if (through) {
                open.emplace_back(program, display);
            } else {
                close(program);
                close(display);
            }
        }
        for (std::size_t l = 1; l <= listeners_.size(); ++l) {
            if (!fds[l].revents)
                continue;
            const int fd = accept4(fds[l].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const bool refuse =
                peer(fd) != getpid() && (refusals_ == kAlways || refused_ < refusals_);
            const int display = refuse ? -1 : connect_to(real_socket_);
            if (display < 0) {
                refused_ += refuse ? 1 : 0;
                close(fd);
                continue;
            }
            open.emplace_back(fd, display);
        }
        links = std::move(open);
    }
    for (const auto &[program, display] : links) {
        close(program);
        close(display);
    }
}

} // namespace testsupport
