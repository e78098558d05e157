// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The lander's craft falling from its start with no key held, as its Linux code runs it: the
// tick counts of an attempt against the row of the craft's centre, which its frames show.
// Lines far away keep every contact out of the fall.
//
// Usage: lander_fall
// Output: the craft's radius on the first line, then one line per tick from the attempt's
// start, "TICK ROW", until the craft has left the 480-pixel window.
#include "flight.h"

#include <climits>
#include <cstdio>

namespace {
const int kWindowH_px = 480;
} // namespace

int main() {
    dude craft;
    craft.init();
    craft.vx = 0;
    const arena nowhere{INT_MAX, INT_MIN, INT_MAX};
    std::printf("%d\n", craft.size);
    for (int k = 0; craft.y < kWindowH_px; ++k) {
        std::printf("%d %d\n", k, static_cast<int>(craft.y));
        tick(craft, nowhere);
    }
    return 0;
}
