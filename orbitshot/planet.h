// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A planet: a blue ball that never moves; it pulls shots and swallows those that enter it.
#pragma once

#include "thing.h"

class Planet : public Thing {
  public:
    Planet(float x, float y, int radius);
    void draw() override;
    // Whether the point lies strictly within the planet's radius.
    bool inside(float px, float py) const;

    float radius; // pixels; also the strength of the planet's pull
};
