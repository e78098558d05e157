// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The base of everything on the field: planets, targets, the gun and its shots.
#pragma once

class Thing {
  public:
    Thing() = default;
    virtual ~Thing() = default;
    Thing(const Thing &) = delete;
    Thing &operator=(const Thing &) = delete;

    // Draws the object into the off-screen frame.
    virtual void draw() {}
    // Advances the object by one logic tick.
    virtual void update() {}
    virtual bool isAlive() { return alive; }

    float x = 0, y = 0;   // centre, pixels
    float vx = 0, vy = 0; // velocity, pixels per second (only shots move)
    bool alive = true;
};
