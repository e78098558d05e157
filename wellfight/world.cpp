// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The dogfight's state and the building of the starting world: the wells and the ships (world.h).
#include "world.h"

#include <cstdlib>

const double G = 1.0;
BITMAP *buffer = nullptr;
std::atomic<int> logic{0};
GravObj objs[WELL_COUNT];
Ship ships[SHIP_COUNT];
Bullet buls[BULLET_COUNT];
double camera_x = 0, camera_y = 0;
int fire_timer = 0;

namespace {

const double PLAYER_START_X = 400, PLAYER_START_Y = 300; // world units
const int ENEMY_CHANNEL_MIN = 128;                       // enemies are light colours
const int WELL_MASS_MIN = 10, WELL_MASS_SPAN = 1000;
const double WELL_MASS_PER_RADIUS = 10; // mass per world unit of radius

void place_enemy(Ship &s) {
    s.x = std::rand() % int(ARENA_W_UNITS);
    s.y = std::rand() % int(ARENA_H_UNITS);
    int blue = std::rand() % 128, green = std::rand() % 128, red = std::rand() % 128;
    s.colour =
        makecol32(ENEMY_CHANNEL_MIN + red, ENEMY_CHANNEL_MIN + green, ENEMY_CHANNEL_MIN + blue);
    s.mass = 0;
    s.alive = true;
}

// Wells are spread around the arena's top-left corner, a screen's width and height each way.
void place_well(GravObj &w) {
    w.mass = WELL_MASS_MIN + std::rand() % WELL_MASS_SPAN;
    w.radius = w.mass / WELL_MASS_PER_RADIUS;
    w.x = std::rand() % (2 * SCREEN_W) - SCREEN_W;
    w.y = std::rand() % (2 * SCREEN_H) - SCREEN_H;
    w.alive = true;
}

} // namespace

void build_world() {
    Ship &player = ships[PLAYER];
    player.alive = true;
    player.x = PLAYER_START_X;
    player.y = PLAYER_START_Y;
    player.colour = makecol32(255, 0, 0);
    player.mass = 1.0;
    for (int i = 1; i < SHIP_COUNT; ++i)
        place_enemy(ships[i]);
    fire_timer = VOLLEY_PERIOD_TICKS;
    for (GravObj &w : objs)
        place_well(w);
}
