// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The turret's aim, charge and fire, and its drawing (gun.h).
#include "gun.h"

#include "game.h"
#include "shot.h"

#include <allegro.h>
#include <cmath>
#include <memory>
#include <new>

namespace {
const int kSpriteSize = 32;                     // pixels square
const double kChargeRate = 700.0;               // pixels per second, per second held
const float kMaxPower = 500.0f;                 // pixels per second
const double kQuarterTurn = 1.5707963267948966; // radians
const float kMuzzleDistance = 16.0f;            // pixels from the centre
const double kPi = 3.141592653589793;
const double kAngleUnitsPerHalfTurn = 128.0; // the library's angle units
const double kPictureTurn = 64.0;            // library units: the barrel points along +x
const float kBarHeight = 20.0f;              // pixels above the centre
const float kPowerPerBarPixel = 20.0f;       // pixels per second for each pixel of half-bar
} // namespace

Gun::Gun(float x_, float y_) {
    x = x_;
    y = y_;
    sprite = create_bitmap(kSpriteSize, kSpriteSize);
    if (!sprite)
        throw std::bad_alloc();
    clear_to_color(sprite, makecol(255, 0, 255)); // the mask colour: left out when turned
    circlefill(sprite, 16, 16, 14, makecol(0, 0, 0));
    circlefill(sprite, 16, 16, 12, makecol(255, 255, 0));
    rectfill(sprite, 16, 12, 32, 20, makecol(0, 0, 0));
    rectfill(sprite, 18, 14, 30, 18, makecol(255, 255, 255));
}

Gun::~Gun() {
    destroy_bitmap(sprite);
}

void Gun::update() {
    // Only the left button alone is a press; any other combination lets go.
    const bool pressed = mouse_b == 1;
    if (pressed && !charging) {
        charging = true;
        power = 0;
    } else if (pressed) {
        power = static_cast<float>(power + dt * kChargeRate);
        if (power > kMaxPower)
            power = kMaxPower;
    } else if (charging) {
        fire();
    }

    const float dx = mouse_x - x, dy = mouse_y - y;
    angle = -std::atan2(dx, dy);
}

// Launches a shot along the aim of the previous tick, as fast as the charge.
void Gun::fire() {
    charging = false;
    const float c = static_cast<float>(std::cos(angle + kQuarterTurn));
    const float s = static_cast<float>(std::sin(angle + kQuarterTurn));
    world.push_back(std::make_unique<Shot>(x + c * kMuzzleDistance, y + s * kMuzzleDistance,
                                           power * c, power * s));
    power = 0;
}

void Gun::draw() {
    const float turn = static_cast<float>(angle * kAngleUnitsPerHalfTurn / kPi + kPictureTurn);
    rotate_sprite(buffer, sprite, static_cast<int>(x) - kSpriteSize / 2,
                  static_cast<int>(y) - kSpriteSize / 2, ftofix(turn));
    if (power > 0) {
        const float half = power / kPowerPerBarPixel;
        const int bar_y = static_cast<int>(y - kBarHeight);
        line(buffer, static_cast<int>(x - half), bar_y, static_cast<int>(x + half), bar_y,
             makecol(255, 0, 0));
    }
}
