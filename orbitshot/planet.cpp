// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A planet's drawing and the test of a point inside it (planet.h).
#include "planet.h"

#include "game.h"

#include <allegro.h>

namespace {
const int kHighlightOffset = 4; // pixels up and left of the centre
const int kHighlightInset = 8;  // pixels less radius than the body
} // namespace

Planet::Planet(float x_, float y_, int radius_) : radius(static_cast<float>(radius_)) {
    x = x_;
    y = y_;
}

void Planet::draw() {
    const int cx = static_cast<int>(x), cy = static_cast<int>(y);
    const int r = static_cast<int>(radius);
    circlefill(buffer, cx, cy, r, makecol(0, 0, 200));
    circlefill(buffer, cx - kHighlightOffset, cy - kHighlightOffset, r - kHighlightInset,
               makecol(20, 20, 230));
}

bool Planet::inside(float px, float py) const {
    const double dx = static_cast<double>(px) - x, dy = static_cast<double>(py) - y;
    const float d2 = static_cast<float>(dx * dx + dy * dy);
    return radius * radius > d2;
}
