// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A start that fails in a browser: its one line goes to stderr, which the page shows in place
// of the game.
#include "desktop.h"

#include <allegro.h>

#include <cstdio>

namespace desktop {

void report_start_failure(const char *program) {
    report_failure(program, "cannot start the game library",
                   allegro_error[0] ? allegro_error : kNoReasonGiven);
}

void report_failure(const char *program, const char *what, const char *reason) {
    std::fprintf(stderr, "%s: %s: %s\n", program, what, reason);
    std::fflush(stderr);
}

} // namespace desktop
