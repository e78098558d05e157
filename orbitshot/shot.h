// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A shot: a glowing dot that flies under the planets' pull for about seven seconds.
#pragma once

#include "thing.h"

class Shot : public Thing {
  public:
    Shot(float x, float y, float vx, float vy);
    void draw() override;
    // One tick: pull, move, accelerate, age, then the hit test on the new position.
    void update() override;

    float life; // seconds left
};
