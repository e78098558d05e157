// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// X errors on the harness's own connections, recorded instead of ending the test program: Xlib's
// default handler exits, so a game window that goes away under a grab would end every test.
#pragma once

#include "game_process.h"

#include <X11/Xlib.h>

#include <mutex>
#include <string>

namespace testsupport {

// While one lives, an X error on any of this program's connections is recorded, not fatal.
// Traps are set one at a time.
class XErrorTrap {
  public:
    explicit XErrorTrap(Display *dpy);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap &) = delete;
    XErrorTrap &operator=(const XErrorTrap &) = delete;

    // The first X error of the calls made since the trap was set, as a line; "" when none.
    std::string error();
    // Throws XError (game_process.h) with "doing: " and that line when the calls met an X error.
    void check(const std::string &doing);

  private:
    std::lock_guard<std::mutex> one_at_a_time_;
    Display *dpy_;
    int (*previous_)(Display *, XErrorEvent *);
};

} // namespace testsupport
