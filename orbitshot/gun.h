// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The player's turret in the middle of the field: it aims at the mouse pointer, charges while the
// left button is held and fires a shot as fast as the charge when it is let go.
#pragma once

#include "thing.h"

struct BITMAP;

class Gun : public Thing {
  public:
    // Makes the gun's picture; throws std::bad_alloc when there is no memory for it.
    Gun(float x, float y);
    ~Gun() override;
    void draw() override;
    // One tick: charge, fire, then aim at the pointer.
    void update() override;

    BITMAP *sprite;
    float angle = 0;       // radians; the aim is (cos(angle + pi/2), sin(angle + pi/2))
    float power = 0;       // charge of the next shot, pixels per second
    bool charging = false; // the left button has been held since an earlier tick

  private:
    void fire();
};
