// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// An X error or a lost display: one line, and the game ends at once with status 1.
#include "x11/session.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

namespace {

using desktop::x11::kLineMax_chars;
using desktop::x11::say_and_exit;
using desktop::x11::session;

int on_lost_display(Display *) {
    if (session.leaving)
        _exit(1);
    say_and_exit("lost the connection to the X display; the game has ended");
}

int on_x_error(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        say_and_exit("the game's window was closed from outside; the game has ended");
    char text[kLineMax_chars / 2];
    XGetErrorText(display, error->error_code, text, sizeof text);
    char what[kLineMax_chars / 2 + 32];
    std::snprintf(what, sizeof what, "X error: %s; the game has ended", text);
    say_and_exit(what);
}

} // namespace

namespace desktop::x11 {

void end_on_x_errors() {
    XSetIOErrorHandler(on_lost_display);
    XSetErrorHandler(on_x_error);
}

} // namespace desktop::x11
