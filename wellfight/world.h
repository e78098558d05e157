// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The dogfight's whole state: the ships, the shot pool and the gravity wells, held in fixed
// global arrays that exist for the whole run, and the building of the starting world.
#pragma once

#include <allegro.h>
#include <atomic>

struct Ship {
    double x = 0, y = 0;
    double vx = 0, vy = 0; // world units per tick
    double mass = 0;       // the ship's factor in the pull of the wells
    int colour = 0;        // packed 32-bit colour
    bool alive = false;
};

// One slot of the shot pool.
struct Bullet {
    double x = 0, y = 0;
    double vx = 0, vy = 0; // world units per tick
    int life = 0;          // moves left
    int owner = 0;         // index into ships of the ship that fired
    bool alive = false;
};

// One gravity well.
struct GravObj {
    double x = 0, y = 0;
    double mass = 1.0;
    double radius = 0; // world units; the player's ship dies closer than this
    bool alive = false;
};

const double ARENA_W_UNITS = 1600;
const double ARENA_H_UNITS = 1200;
const int WELL_COUNT = 16;
const int SHIP_COUNT = 8; // ships[0] is the player, the rest are enemies
const int BULLET_COUNT = 1024;
const int PLAYER = 0;
const int VOLLEY_PERIOD_TICKS = 30;

extern const double G;         // gravitational constant
extern BITMAP *buffer;         // every frame is drawn here, then copied to the screen
extern std::atomic<int> logic; // ticks due and not yet run, fed by the timer thread
extern GravObj objs[WELL_COUNT];
extern Ship ships[SHIP_COUNT];
extern Bullet buls[BULLET_COUNT];
extern double camera_x, camera_y; // world position shown at the screen's top-left corner
// Ticks left until the enemies' next volley. It lives beside the other globals, rather than
// in main, so that a single tick step can be run on its own.
extern int fire_timer;

// Places the player, the enemies and the wells from the unseeded rand(), so every start builds
// the same world, and arms the enemies' fire rhythm. Needs the graphics mode for SCREEN_W/H.
void build_world();
