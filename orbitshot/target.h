// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The target: a red-and-white bullseye that stands still until a shot enters it.
#pragma once

#include "thing.h"

struct BITMAP;

class Target : public Thing {
  public:
    // Makes the bullseye picture; throws std::bad_alloc when there is no memory for it.
    Target(float x, float y, int radius);
    ~Target() override;
    void draw() override;
    void update() override {}
    // Whether the point lies strictly within the target; a point inside also kills it.
    bool inside(float px, float py);

    int radius; // pixels
    BITMAP *sprite;
};
