// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The timer resolution in a browser: the library's timers run from the page's clock whenever
// the game hands the page back, so there is nothing to ask for; the calls answer at once.
#include "timer_period.h"

unsigned timeBeginPeriod(unsigned /*milliseconds*/) {
    return 0;
}

unsigned timeEndPeriod(unsigned /*milliseconds*/) {
    return 0;
}
