// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Stderr kept quiet in a browser: the library's sound system there has no driver that writes to
// it, so there is nothing to keep off the page.
#include "desktop.h"

namespace desktop {

QuietStderr::QuietStderr() {}

QuietStderr::~QuietStderr() {}

} // namespace desktop
