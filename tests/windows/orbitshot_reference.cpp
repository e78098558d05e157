// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The orbit shooter's frame as its Linux code shows it with the gun alone in the world, aimed at
// the pointer at (X, Y), and the countdown at SECONDS; then the gun alone on a background of
// kNotDrawn, which tells the gun's own pixels from what lies under it. Two frames (see
// reference_frame.h).
//
// Usage: orbitshot_reference X Y SECONDS
#include "game.h"
#include "gun.h"
#include "reference_frame.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace {
const int kWindowW_px = 800, kWindowH_px = 600, kDepth_bits = 32;
const float kFieldCentreX = 400, kFieldCentreY = 300;
} // namespace

int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    reference_frame::start_graphics(kDepth_bits, kWindowW_px, kWindowH_px);
    buffer = create_bitmap(SCREEN_W, SCREEN_H);
    BITMAP *shown = create_bitmap(SCREEN_W, SCREEN_H);
    mouse_x = std::atoi(argv[1]);
    mouse_y = std::atoi(argv[2]);
    timeLeft = static_cast<float>(std::atof(argv[3]));
    auto gun = std::make_unique<Gun>(kFieldCentreX, kFieldCentreY);
    Gun *aimed = gun.get();
    world.push_back(std::move(gun));
    aimed->update();
    // The frame goes to the screen: here, to a bitmap that stands in for it.
    std::swap(screen, shown);
    drawFrame();
    std::swap(screen, shown);
    reference_frame::write_frame(shown);
    clear_to_color(buffer,
                   makecol(reference_frame::kNotDrawn >> 16, reference_frame::kNotDrawn >> 8 & 0xff,
                           reference_frame::kNotDrawn & 0xff));
    aimed->draw();
    reference_frame::write_frame(buffer);
    world.clear();
    return 0;
}
