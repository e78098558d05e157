// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "gnome_session.h"

#include <csignal>
#include <cstddef>

namespace testsupport {

namespace {

// The keeper that starts and ends the session (see gnome_session_keeper.cpp).
const char *const kKeeper = GNOME_SESSION_KEEPER_PROGRAM;
// mutter, its bus and its Xwayland start in one or two seconds; a loaded machine is slower.
const int kStartDeadline_ms = 120000;
// The keeper's "up DISPLAY COMPOSITOR_PID RUNTIME_DIR".
const std::size_t kWordsAfterUp = 3;

} // namespace

GnomeSession::GnomeSession(int width, int height)
    : keeper_({kKeeper, std::to_string(width) + "x" + std::to_string(height)}, kStartDeadline_ms,
              kWordsAfterUp, "the GNOME session did not start"),
      display_name_(keeper_.words()[0]), compositor_(std::stoi(keeper_.words()[1])),
      runtime_dir_(keeper_.words()[2]) {}

void GnomeSession::kill_compositor() {
    kill(compositor_, SIGKILL);
}

} // namespace testsupport
