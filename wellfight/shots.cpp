// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The shot pool: the player's fire, the enemies' volleys, and the bullet pass that moves shots and
// pushes the ships they hit (shots.h).
#include "shots.h"

#include "world.h"

#include <cmath>

namespace {

const int SHOT_LIFE_TICKS = 20;
const double PLAYER_SHOT_SPEED_PER_TICK = 5; // on top of the player's own velocity
const double ENEMY_SHOT_SPEED_PER_TICK = 3;
const double HIT_DISTANCE_UNITS = 5;
const double MASS_PER_HIT = 0.05; // the player gets heavier with every hit taken
const double PUSH_SHARE = 0.5;    // of the shot's velocity, given to a hit enemy

// Takes a free slot for a new shot from (x, y) heading at angle a; nothing when the pool is full.
void launch(int owner, double x, double y, double a, double speed, double base_vx, double base_vy) {
    Bullet *b = free_bullet();
    if (!b)
        return;
    b->alive = true;
    b->owner = owner;
    b->x = x;
    b->y = y;
    b->life = SHOT_LIFE_TICKS;
    b->vx = speed * std::cos(a) + base_vx;
    b->vy = speed * std::sin(a) + base_vy;
}

void hit(Bullet &b, int ship) {
    b.alive = false;
    Ship &s = ships[ship];
    if (ship == PLAYER) {
        s.mass += MASS_PER_HIT;
    } else {
        s.vx += b.vx * PUSH_SHARE;
        s.vy += b.vy * PUSH_SHARE;
    }
}

// A shot can hit every ship but its owner's near it, several in one move.
void hit_ships(Bullet &b) {
    for (int i = 0; i < SHIP_COUNT; ++i) {
        const Ship &s = ships[i];
        if (!s.alive || i == b.owner)
            continue;
        double dx = s.x - b.x, dy = s.y - b.y;
        if (dx * dx + dy * dy <= HIT_DISTANCE_UNITS * HIT_DISTANCE_UNITS)
            hit(b, i);
    }
}

} // namespace

Bullet *free_bullet() {
    for (Bullet &b : buls)
        if (!b.alive)
            return &b;
    return nullptr;
}

// The aim uses the pointer's world position under the previous tick's camera.
void player_fire() {
    if (!key[KEY_SPACE] && !(mouse_b & 1))
        return;
    const Ship &p = ships[PLAYER];
    double a = std::atan2(mouse_y + camera_y - p.y, mouse_x + camera_x - p.x);
    launch(PLAYER, p.x, p.y, a, PLAYER_SHOT_SPEED_PER_TICK, p.vx, p.vy);
}

void count_down_volley() {
    fire_timer -= 1;
}

void enemy_fire(int enemy) {
    if (fire_timer > 0)
        return;
    const Ship &e = ships[enemy], &p = ships[PLAYER];
    double a = std::atan2(p.y - e.y, p.x - e.x);
    launch(enemy, e.x, e.y, a, ENEMY_SHOT_SPEED_PER_TICK, 0, 0);
}

void rearm_volley() {
    if (fire_timer == 0)
        fire_timer = VOLLEY_PERIOD_TICKS;
}

void bullet_pass() {
    for (Bullet &b : buls) {
        if (!b.alive)
            continue;
        b.x += b.vx;
        b.y += b.vy;
        b.life -= 1;
        if (b.life <= 0)
            b.alive = false;
        hit_ships(b);
    }
}
