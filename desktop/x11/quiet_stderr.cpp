// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Stderr kept off the terminal for a moment, sent to /dev/null and then given back.
#include "desktop.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace desktop {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0)
        dup2(nowhere, STDERR_FILENO);
    close(nowhere);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0)
        return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

} // namespace desktop
