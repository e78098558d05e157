// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A private headless GNOME session for the life of the object: GNOME's compositor, mutter, as a
// Wayland compositor, with its Xwayland as the X display the games run on, as players on GNOME
// have them today. Like every program the tests start, it never outlives the test program: a
// keeper (gnome_session_keeper.cpp) ends the whole session, and removes its sockets and its
// runtime folder, once the test program has gone, however it went.
#pragma once

#include "keeper_connection.h"

#include <string>
#include <sys/types.h>

namespace testsupport {

class GnomeSession {
  public:
    // Starts the session with one virtual monitor of this size; throws, saying why, when it
    // cannot start (mutter not installed, say).
    explicit GnomeSession(int width = 1280, int height = 1024);

    // The session's X display name, e.g. ":2".
    const std::string &display_name() const { return display_name_; }
    // The session's private XDG_RUNTIME_DIR.
    const std::string &runtime_dir() const { return runtime_dir_; }
    pid_t compositor_pid() const { return compositor_; }
    // Kills the compositor, as when it crashes: its Xwayland goes with it.
    void kill_compositor();

  private:
    // Ends the session with this object, and waits until nothing of it is left.
    KeeperConnection keeper_;
    std::string display_name_;
    pid_t compositor_;
    std::string runtime_dir_;
};

} // namespace testsupport
