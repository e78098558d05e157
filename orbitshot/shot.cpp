// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A shot's flight under the planets' pull, its end in a planet, in the target (15 more seconds)
// or of age, and its drawing (shot.h).
#include "shot.h"

#include "game.h"
#include "planet.h"
#include "target.h"

#include <allegro.h>
#include <cmath>

namespace {
const float kLifetime = 7.0f;        // seconds
const double kPullFactor = 130000.0; // pull = factor * radius / distance^2, pixels/s^2
const float kHitBonus = 15.0f;       // seconds added to the countdown
} // namespace

Shot::Shot(float x_, float y_, float vx_, float vy_) : life(kLifetime) {
    x = x_;
    y = y_;
    vx = vx_;
    vy = vy_;
}

void Shot::update() {
    // The planets pull towards their centres; a shot already inside one dies there, and the
    // planets after it pull no more.
    float ax = 0, ay = 0;
    for (int i = 0; i < planetCount; ++i) {
        const Planet *p = planets[i];
        const float dx = p->x - x, dy = p->y - y;
        const double ddx = static_cast<double>(p->x) - x, ddy = static_cast<double>(p->y) - y;
        const float d2 = static_cast<float>(ddx * ddx + ddy * ddy);
        const float dist = std::sqrt(d2);
        const float a = static_cast<float>(p->radius * kPullFactor / d2);
        ax = static_cast<float>(ax + a * dt * dx / dist);
        ay = static_cast<float>(ay + a * dt * dy / dist);
        if (p->inside(x, y)) {
            alive = false;
            break;
        }
    }

    // Move with the velocity from before this tick's pull.
    x = static_cast<float>(x + vx * dt);
    y = static_cast<float>(y + vy * dt);
    vx = vx + ax;
    vy = vy + ay;

    life = static_cast<float>(life - dt);
    if (life < 0)
        alive = false;

    if (theTarget->inside(x, y)) {
        timeLeft = timeLeft + kHitBonus;
        alive = false;
        theTarget->alive = false;
    }
}

void Shot::draw() {
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    circlefill(buffer, px, py, 2, makecol(255, 255, 0));
    circlefill(buffer, px, py, 1, makecol(255, 255, 127));
    putpixel(buffer, px, py, makecol(255, 255, 255));
}
