// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Asking the system for a 1 ms timer resolution for the length of a game. Linux timers and
// sleeps already keep to about a millisecond, so there is nothing to ask for here; the calls
// stay so that the game holds and gives back the resolution at the same points everywhere.
#pragma once

inline unsigned timeBeginPeriod(unsigned /*milliseconds*/) {
    return 0;
}
inline unsigned timeEndPeriod(unsigned /*milliseconds*/) {
    return 0;
}
