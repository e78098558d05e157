// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The camera that keeps the player's ship in the middle of the window, and the drawing of one
// frame of the world into a bitmap.
#pragma once

#include <allegro.h>

// Tick step 7: centres the view on the player's position, alive or not.
void update_camera();

// Tick step 8: wells, ships, shots, the arena's border and the pointer ring, in that order.
void draw_frame(BITMAP *bmp);

// The screen pixel of a world coordinate under a camera coordinate, truncated toward zero.
int screen_px(double world, double camera);
