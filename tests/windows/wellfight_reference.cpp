// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The dogfight's frames from its start, as its Linux code draws them, in the world that the
// Windows C library's rand() builds: the fingerprint of the frame after each of the first TICKS
// ticks, with no key held and the pointer at (X, Y). See reference_frame.h.
//
// Usage: wellfight_reference TICKS X Y
#include "reference_frame.h"
#include "tick.h"
#include "view.h"
#include "world.h"

#include <cstdlib>

namespace {
const int kWindowW_px = 800, kWindowH_px = 600, kDepth_bits = 32;
// The Windows C library's generator (msvcrt's rand, which the Windows programs call): state
// times 214013 plus 2531011, and bits 16 to 30 of the state as the number.
const unsigned kMultiplier = 214013, kIncrement = 2531011, kShift = 16, kMask = 0x7fff;
unsigned state = 1; // unseeded, as the game leaves it
} // namespace

// The game builds its world from rand(); this program's own rand() stands in for the C
// library's here, so that the game's unchanged code builds the world the Windows program builds.
extern "C" int rand() {
    state = state * kMultiplier + kIncrement;
    return static_cast<int>(state >> kShift & kMask);
}

int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    const int ticks = std::atoi(argv[1]);
    reference_frame::start_graphics(kDepth_bits, kWindowW_px, kWindowH_px);
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    clear_bitmap(buffer);
    mouse_x = std::atoi(argv[2]);
    mouse_y = std::atoi(argv[3]);
    build_world();
    camera_x = 0;
    camera_y = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        run_tick();
        reference_frame::write_fingerprint(buffer);
    }
    return 0;
}
