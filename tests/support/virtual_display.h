// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A private virtual X display (Xvfb) for the life of the object, so that tests never touch the
// developer's desktop and never share a window or the keyboard focus with another test. Like
// every program the tests start, it never outlives the test program (see spawn_program.h).
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

class VirtualDisplay {
  public:
    // What the X server does once its last client has gone.
    enum class LastClientGone {
        stays, // it goes on as it was: the tests' usual display (Xvfb -noreset)
        ends,  // it ends (Xvfb -terminate), as a display made for one program's session does
    };

    explicit VirtualDisplay(int width = 1024, int height = 768, int depth = 24,
                            LastClientGone last_client_gone = LastClientGone::stays);
    explicit VirtualDisplay(LastClientGone last_client_gone)
        : VirtualDisplay(1024, 768, 24, last_client_gone) {}
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // The X display name, e.g. ":12".
    const std::string &name() const { return name_; }
    // Shuts the X server down, as when a desktop session ends under its programs.
    void stop();

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Whether this system's X library takes name for a display at all. Debian 13's (libxcb 1.17)
// reads "unix:N" as the path of a socket named "N", so there every X program, the games
// included, fails on that name before it connects.
bool x_library_takes_display_name(const std::string &name);

} // namespace testsupport
