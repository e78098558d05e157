// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The tick loop's calls on Windows, where a console does not stop and continue a game: every due
// tick runs, however late.
#include "pause.h"

namespace desktop {

void drop_stopped_time() {}

void count_tick(std::atomic<int> &due) {
    due += 1;
}

// The loop spins: the library's timer runs on a thread of its own.
void idle() {}

bool ticks_due(std::atomic<int> &due) {
    return due > 0;
}

} // namespace desktop
