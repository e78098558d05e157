// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A stand-in for a game's tick-level test program, for the harness's own tests: the tick-level
// tests' graphics mode, as the lander's tests set it, and one test that writes "up" on stdout
// and then waits to be killed.
#include "allegro_env.h"

#include <iostream>
#include <unistd.h>

namespace {

const int kLanderDepth_bits = 16, kLanderWidth_px = 640, kLanderHeight_px = 480;

TEST(GraphicsModeSet, SaysUpAndWaitsToBeKilled) {
    std::cout << "up" << std::endl;
    for (;;)
        pause();
}

} // namespace

int main(int argc, char **argv) {
    return testsupport::run_allegro_tests(argc, argv, kLanderDepth_bits, kLanderWidth_px,
                                          kLanderHeight_px);
}
