// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The one craft of the lander: its position, heading, velocity and size.
#pragma once

#include <allegro.h>

class dude {
  public:
    float x;     // centre, pixels from the left edge
    float y;     // centre, pixels from the top edge
    float angle; // heading in radians; -pi/2 faces straight up, growing clockwise on screen
    float vx;    // pixels per tick, positive to the right
    float vy;    // pixels per tick, positive downwards
    int size;    // radius of the hull in pixels

    // Leaves every field unset: init gives the craft its starting state.
    dude() {}

    // Top centre of the screen, at rest vertically, with a random drift and tilt.
    void init();
    // The hull and a nose line half the radius long, pointing along the heading.
    void draw(BITMAP *bmp) const;
};
