// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The craft's start at the top of the field and its drawing (dude.h).
#include "dude.h"

#include <cmath>
#include <cstdlib>

namespace {

const float kStartY_px = 10;
const int kRadius_px = 10;
const double kAlmostHalfPi_rad = 1.570795;

// Past this distance from the origin the craft is far outside any bitmap. Coordinates beyond it
// are never handed to the library, which keeps every conversion to int (and the library's own
// sums on them) well inside the range of an int.
const double kDrawLimit_px = 1 << 30;

bool drawable(double coordinate) {
    return std::fabs(coordinate) <= kDrawLimit_px;
}

} // namespace

void dude::init() {
    x = SCREEN_W / 2;
    y = kStartY_px;
    vy = 0;
    vx = (std::rand() % 5) - 2;
    angle = (std::rand() % 3) - kAlmostHalfPi_rad - 1;
    size = kRadius_px;
}

void dude::draw(BITMAP *bmp) const {
    const double nose_x = x + std::cos(double(angle)) * size / 2;
    const double nose_y = y + std::sin(double(angle)) * size / 2;
    if (!drawable(x) || !drawable(y) || !drawable(nose_x) || !drawable(nose_y))
        return;
    const int white = makecol(255, 255, 255);
    line(bmp, int(x), int(y), int(nose_x), int(nose_y), white);
    circle(bmp, int(x), int(y), size, white);
}
