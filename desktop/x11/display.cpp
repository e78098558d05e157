// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The X display: the game's own connection, asked again while a resetting server refuses it and
// held through allegro_init, and the reason told when no connection could be had.
#include "x11/session.h"

#include <allegro.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using desktop::x11::session;

// An X server whose last client has just gone resets itself, and closes a connection made in
// that moment; a display may also come up just after the game was started. The game asks again
// this often, for this long, before it gives up on the display.
const auto kDisplayRetryInterval = std::chrono::milliseconds(50);
const auto kDisplayRetryBound = std::chrono::milliseconds(1500);
// Where an X server on this machine listens for display number N (N follows), and the TCP port
// of display 0 on another host.
const char kLocalSocketPrefix[] = "/tmp/.X11-unix/X";
const int kTcpPortBase = 6000;

// Opens a connection to the display, asking again while it is refused, within the bound.
Display *open_display_within_bound(const char *name) {
    const auto deadline = std::chrono::steady_clock::now() + kDisplayRetryBound;
    Display *display = XOpenDisplay(name);
    while (!display && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kDisplayRetryInterval);
        display = XOpenDisplay(name);
    }
    return display;
}

// Connects a socket to path (in the abstract name space when abstract): nullptr when it could,
// or why not.
const char *connect_local(const char *path, bool abstract) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::strerror(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::strncpy(address.sun_path + offset, path, sizeof address.sun_path - offset - 1);
    const socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + std::strlen(path));
    const int error = connect(fd, reinterpret_cast<sockaddr *>(&address), length) == 0 ? 0 : errno;
    close(fd);
    return error ? std::strerror(error) : nullptr;
}

// Connects a socket to the host's port: nullptr when it could, or why not.
const char *connect_remote(const char *host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const int lookup = getaddrinfo(host, std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0)
        return gai_strerror(lookup);
    int error = EHOSTUNREACH;
    for (const addrinfo *a = found; a && error != 0; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        error = connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        close(fd);
    }
    freeaddrinfo(found);
    return error ? std::strerror(error) : nullptr;
}

// Why the display would not take a connection, in words. What Xlib leaves in errno may come from
// its look for an authorisation file, so a plain socket goes where Xlib's went (the display's
// local sockets, the abstract one first, or the host's X port) and tells whether the server
// took the connection at all; of two local refusals, the abstract socket's is told.
void note_display_failure(const char *host, int number) {
    const bool local = !host[0] || std::strcmp(host, "unix") == 0;
    const std::string path = kLocalSocketPrefix + std::to_string(number);
    const char *refused =
        local ? connect_local(path.c_str(), true) : connect_remote(host, kTcpPortBase + number);
    if (local && refused && !connect_local(path.c_str(), false))
        refused = nullptr;
    std::snprintf(session.display_failure, sizeof session.display_failure, "%s",
                  refused ? refused : "the X server closed the connection before it was set up");
}

} // namespace

namespace desktop::x11 {

// The game's own connection, made before the library's and held through allegro_init: a server
// with a client does not reset, so the library's connection cannot meet a reset.
void hold_display() {
    const char *name = std::getenv("DISPLAY");
    if (!name || !name[0])
        return;
    char *host = nullptr;
    int number = 0, screen = 0;
    if (!xcb_parse_display(name, &host, &number, &screen)) {
        std::snprintf(session.display_failure, sizeof session.display_failure,
                      "not an X display name");
        return;
    }
    // A server that closes a connection before the game has written its greeting would end the
    // game by SIGPIPE, silently: the signal is ignored from the first ask through the library's
    // own connection (give_back_sigpipe), and the write fails instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &session.sigpipe_before);
    session.sigpipe_ignored = true;
    // The watcher thread will use this connection: Xlib's locks go on before its first call.
    XInitThreads();
    session.held = open_display_within_bound(name);
    if (!session.held)
        note_display_failure(host, number);
    std::free(host);
}

void give_back_sigpipe() {
    if (session.sigpipe_ignored)
        sigaction(SIGPIPE, &session.sigpipe_before, nullptr);
    session.sigpipe_ignored = false;
}

} // namespace desktop::x11

namespace desktop {

using x11::session;

void report_start_failure(const char *program) {
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0])
        std::fprintf(stderr, "%s: cannot open an X display: DISPLAY is not set\n", program);
    else if (session.display_failure[0])
        std::fprintf(stderr, "%s: cannot open the X display \"%s\": %s\n", program, display,
                     session.display_failure);
    else
        std::fprintf(stderr, "%s: cannot start the game library on the X display \"%s\": %s\n",
                     program, display, allegro_error[0] ? allegro_error : kNoReasonGiven);
}

} // namespace desktop
