// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The lines of a start that fails in the game library, worded once for every game and platform.
#include "desktop.h"

#include <allegro.h>

namespace desktop {

const char *const kNoReasonGiven = "the game library did not say why";

void report_library_failure(const char *program, const char *what) {
    report_failure(program, what, allegro_error[0] ? allegro_error : kNoReasonGiven);
}

void report_no_keyboard(const char *program) {
    report_failure(program, "cannot install the keyboard", kNoReasonGiven);
}

} // namespace desktop
