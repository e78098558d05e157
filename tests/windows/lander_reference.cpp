// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The lander's frame as its Linux code shows it, without the craft (whose start is random): the
// instruction, the floor and the walls, at the game's 16-bit depth, one frame (see
// reference_frame.h).
//
// Usage: lander_reference
#include "flight.h"
#include "reference_frame.h"

#include <utility>

namespace {
const int kWindowW_px = 640, kWindowH_px = 480, kDepth_bits = 16;
const float kFarOff_px = 1e30f; // the craft is not drawn this far out
} // namespace

int main() {
    reference_frame::start_graphics(kDepth_bits, kWindowW_px, kWindowH_px);
    BITMAP *buffer = create_bitmap(SCREEN_W, SCREEN_H);
    BITMAP *shown = create_bitmap(SCREEN_W, SCREEN_H);
    clear_bitmap(buffer);
    dude craft;
    const arena lines = start_attempt(craft);
    craft.x = craft.y = kFarOff_px;
    // The frame goes to the screen: here, to a bitmap that stands in for it.
    std::swap(screen, shown);
    draw_frame(buffer, craft, lines);
    std::swap(screen, shown);
    reference_frame::write_frame(shown);
    return 0;
}
