// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "x_error_trap.h"

namespace testsupport {

namespace {

// What the trap saw: whether an error came, and the first one's error, request and minor codes.
struct MetError {
    bool met = false;
    int code = 0, request = 0, minor = 0;
};

std::mutex trap_mutex;
// Reset to empty when a trap is set and read by error(); the lock the trap holds for its life
// keeps two traps from sharing it.
MetError met; // written by the handler, on the thread that holds the trap

// Keeps only the first error since the trap was set, so a later error never hides the one that
// began the trouble.
int record_error(Display *, XErrorEvent *error) {
    if (!met.met)
        met = {true, error->error_code, error->request_code, error->minor_code};
    return 0;
}

int ignore_error(Display *, XErrorEvent *) {
    return 0;
}

} // namespace

void ignore_x_errors() {
    XSetErrorHandler(ignore_error);
}

// The lock is taken first, as one_at_a_time_ is the first member; the sync lets errors of earlier
// requests reach the old handler before this one is set.
XErrorTrap::XErrorTrap(Display *dpy) : one_at_a_time_(trap_mutex), dpy_(dpy) {
    XSync(dpy_, False);
    met = {};
    previous_ = XSetErrorHandler(record_error);
}

// Syncing before restoring the handler records errors of the trap's last requests here rather than
// in the old handler.
XErrorTrap::~XErrorTrap() {
    XSync(dpy_, False);
    XSetErrorHandler(previous_);
}

// The sync waits until the server has answered every request sent so far, so their errors have
// reached record_error.
std::string XErrorTrap::error() {
    XSync(dpy_, False);
    if (!met.met)
        return "";
    char text[256];
    XGetErrorText(dpy_, met.code, text, sizeof text);
    return "X error " + std::string(text) + " on request " + std::to_string(met.request) + "." +
           std::to_string(met.minor);
}

void XErrorTrap::check(const std::string &doing) {
    const std::string line = error();
    if (!line.empty())
        throw XError(doing + ": " + line);
}

} // namespace testsupport
