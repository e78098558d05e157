// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Asking the system for a timer resolution of a few milliseconds for the length of a game, and
// giving it back, with the calls of the Windows multimedia library. Each platform's side
// provides them: Windows' own, or ones that answer at once where the system's timers and sleeps
// keep to about a millisecond already.
#pragma once

extern "C" {
// Both give 0 when the resolution was set or given back.
unsigned timeBeginPeriod(unsigned milliseconds);
unsigned timeEndPeriod(unsigned milliseconds);
}
