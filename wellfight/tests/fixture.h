// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A clean, empty arena for every tick-level test: no ships, no wells, no shots, a fresh
// off-screen bitmap and no input held. Tests place just the objects they need.
#pragma once

#include "world.h"

#include <allegro_env.h>
#include <gtest/gtest.h>

class ArenaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::release_all_input();
        if (!buffer)
            buffer = create_bitmap(SCREEN_W, SCREEN_H);
        clear_to_color(buffer, 0);
        for (GravObj &w : objs)
            w = GravObj{};
        for (Ship &s : ships)
            s = Ship{};
        for (Bullet &b : buls)
            b = Bullet{};
        camera_x = camera_y = 0;
        fire_timer = VOLLEY_PERIOD_TICKS;
        logic = 0;
    }
    void TearDown() override { testsupport::release_all_input(); }

    static Ship &put_ship(int i, double x, double y, double vx = 0, double vy = 0) {
        Ship &s = ships[i];
        s.x = x;
        s.y = y;
        s.vx = vx;
        s.vy = vy;
        s.mass = i == PLAYER ? 1.0 : 0.0;
        s.colour = i == PLAYER ? makecol32(255, 0, 0) : makecol32(200, 160, 240);
        s.alive = true;
        return s;
    }
    static GravObj &put_well(int i, double x, double y, double mass, double radius) {
        GravObj &w = objs[i];
        w = GravObj{x, y, mass, radius, true};
        return w;
    }
    static Bullet &put_shot(int i, double x, double y, double vx, double vy, int owner,
                            int life = 20) {
        Bullet &b = buls[i];
        b = Bullet{x, y, vx, vy, life, owner, true};
        return b;
    }
    static int live_shots() {
        int n = 0;
        for (const Bullet &b : buls)
            n += b.alive;
        return n;
    }
    static int pixel(int x, int y) { return getpixel(buffer, x, y); }
};

// The game's colours, as the 32-bit graphics mode packs them.
inline int red() {
    return makecol32(255, 0, 0);
}
inline int green() {
    return makecol32(0, 255, 0);
}
inline int yellow() {
    return makecol32(255, 255, 0);
}
inline int white() {
    return makecol32(255, 255, 255);
}
const int BLACK = 0;
