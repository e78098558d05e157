// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A stand-in for a game's test program, for the harness's own tests: starts a virtual display
// and the lander on it, writes "up" on stdout once the lander's window shows, and then waits to
// be killed.
#include "game_process.h"
#include "virtual_display.h"

#include <iostream>
#include <unistd.h>

namespace {

const int kLanderWidth_px = 640, kLanderHeight_px = 480;

} // namespace

int main() {
    testsupport::VirtualDisplay display;
    testsupport::GameProcess lander(LANDER_PROGRAM, display.name());
    if (!lander.wait_for_window(kLanderWidth_px, kLanderHeight_px)) {
        std::cerr << "display_and_game: the lander's window did not show\n" << lander.stderr_text();
        return 1;
    }
    std::cout << "up" << std::endl;
    for (;;)
        pause();
}
