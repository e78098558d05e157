// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The orbit shooter's countdown as its Linux code runs and shows it, at the rate it takes when
// the library reports no refresh rate (as in a browser): for each whole second N the line can
// show, the first tick whose frame shows it, and the pixels of the line's box in that frame (for
// N below 10, the box's last character cell shows what the game drew beneath the line). Opens a
// window on the display in DISPLAY, as the game does, so that the frame is the game's size.
//
// Usage: orbitshot_countdown
// Output: one line per N, from the start down: N, the tick, then the box's pixels row by row,
// each as six hexadecimal digits RRGGBB, all separated by spaces.
#include "game.h"
#include "reference_frame.h"

#include <allegro.h>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
const int kWindowW_px = 800, kWindowH_px = 600, kDepth_bits = 32;
const int kLineX0 = 6, kLineY0 = 6, kLineW_px = 8 * 8, kLineH_px = 8; // "Time: NN"
const int kNoRefreshRate = 0;
} // namespace

int main() {
    reference_frame::start_graphics(kDepth_bits, kWindowW_px, kWindowH_px);
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    BITMAP *shown = create_bitmap(SCREEN_W, SCREEN_H);
    dt = tickTiming(kNoRefreshRate).dt;
    setUpWorld();
    int last_shown = -1;
    for (long tick = 1; !quitGame; ++tick) {
        logicTick();
        const int n = static_cast<int>(timeLeft);
        if (quitGame || n == last_shown)
            continue;
        last_shown = n;
        // The frame goes to the screen: here, to a bitmap that stands in for it.
        std::swap(screen, shown);
        drawFrame();
        std::swap(screen, shown);
        std::printf("%d %ld", n, tick);
        BITMAP *line = create_sub_bitmap(shown, kLineX0, kLineY0, kLineW_px, kLineH_px);
        for (uint32_t pixel : reference_frame::rgb_of(line))
            std::printf(" %06x", static_cast<unsigned>(pixel));
        destroy_bitmap(line);
        std::printf("\n");
    }
    clearWorld();
    return 0;
}
