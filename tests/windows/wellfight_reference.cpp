// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The dogfight's frames from its start, as its Linux code draws them, in the world that a given
// C library's rand() builds: the fingerprint of the frame after each of the first TICKS ticks,
// with no key held and the pointer at (X, Y). See reference_frame.h.
//
// Usage: wellfight_reference LIBRARY TICKS X Y
//   LIBRARY is msvcrt (the Windows C library, which the Windows programs call) or glibc (the
//   Linux C library, whose numbers the web pages' programs are given too).
#include "reference_frame.h"
#include "tick.h"
#include "view.h"
#include "world.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {
const int kWindowW_px = 800, kWindowH_px = 600, kDepth_bits = 32;

// msvcrt's generator: state times 214013 plus 2531011, and bits 16 to 30 of the state as the
// number; unseeded, its state is 1.
int msvcrt_rand() {
    static uint32_t state = 1;
    state = state * 214013u + 2531011u;
    return static_cast<int>(state >> 16 & 0x7fff);
}

using RandFunction = int (*)();
RandFunction library_rand = nullptr;

// The Linux C library's own rand(), which this program's rand() hides from the game's code.
RandFunction glibc_rand() {
    return reinterpret_cast<RandFunction>(dlsym(RTLD_NEXT, "rand"));
}
} // namespace

// The game builds its world from rand(); this program's own rand() stands in for the chosen C
// library's here, so that the game's unchanged code builds the world that library builds.
extern "C" int rand() {
    return library_rand();
}

int main(int argc, char **argv) {
    if (argc != 5)
        return 2;
    if (std::strcmp(argv[1], "msvcrt") == 0)
        library_rand = msvcrt_rand;
    else if (std::strcmp(argv[1], "glibc") == 0)
        library_rand = glibc_rand();
    if (library_rand == nullptr)
        return 2;
    const int ticks = std::atoi(argv[2]);
    reference_frame::start_graphics(kDepth_bits, kWindowW_px, kWindowH_px);
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    clear_bitmap(buffer);
    mouse_x = std::atoi(argv[3]);
    mouse_y = std::atoi(argv[4]);
    build_world();
    camera_x = 0;
    camera_y = 0;
    for (int tick = 0; tick < ticks; ++tick) {
        run_tick();
        reference_frame::write_fingerprint(buffer);
    }
    return 0;
}
