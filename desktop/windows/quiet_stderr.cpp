// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Stderr kept quiet on Windows: its sound system writes nothing there, so there is nothing to
// keep off the console.
#include "desktop.h"

namespace desktop {

QuietStderr::QuietStderr() {}

QuietStderr::~QuietStderr() {}

} // namespace desktop
