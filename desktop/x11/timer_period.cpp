// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The timer resolution on Linux: its timers and sleeps already keep to about a millisecond, so
// there is nothing to ask for; the calls stay so that a game holds and gives back the
// resolution at the same points on every platform.
#include "timer_period.h"

unsigned timeBeginPeriod(unsigned /*milliseconds*/) {
    return 0;
}

unsigned timeEndPeriod(unsigned /*milliseconds*/) {
    return 0;
}
