// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The target's bullseye drawing and the test of a point inside it (target.h).
#include "target.h"

#include "game.h"

#include <allegro.h>
#include <new>

namespace {
const int kRingWidth = 2; // pixels
} // namespace

Target::Target(float x_, float y_, int radius_) : radius(radius_) {
    x = x_;
    y = y_;
    // The picture is 2r+1 pixels square so the centre pixel (r, r) has r pixels on every side; a
    // radius of 10 gives 21 × 21.
    const int side = 2 * radius + 1;
    sprite = create_bitmap(side, side);
    if (!sprite)
        throw std::bad_alloc();
    clear_to_color(sprite, makecol(0, 0, 0));
    const int white = makecol(255, 255, 255), red = makecol(255, 0, 0);
    int colour = white;
    // Each smaller disc is painted over the last, starting white and alternating; radius 10 gives
    // discs 10, 8, 6, 4, 2: white, red, white, red, white.
    for (int n = radius; n > 0; n -= kRingWidth) {
        circlefill(sprite, radius, radius, n, colour);
        colour = colour == white ? red : white;
    }
}

Target::~Target() {
    destroy_bitmap(sprite);
}

void Target::draw() {
    const int side = 2 * radius + 1;
    blit(sprite, buffer, 0, 0, static_cast<int>(x) - radius, static_cast<int>(y) - radius, side,
         side);
}

bool Target::inside(float px, float py) {
    const double dx = static_cast<double>(px) - x, dy = static_cast<double>(py) - y;
    const float d2 = static_cast<float>(dx * dx + dy * dy);
    // Strictly inside: with radius 10, a point exactly 10 pixels away gives d2 = 100, which is not
    // less, so it misses.
    if (radius * radius > d2) {
        alive = false;
        return true;
    }
    return false;
}
