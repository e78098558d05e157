// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The player's arrow keys and the ship pass: edges, the wells' pull and the enemies' homing
// (ships.h).
#include "ships.h"

#include "shots.h"
#include "world.h"

#include <cmath>

namespace {

const double THRUST_PER_TICK = 0.2;        // units per tick, per key
const double BOUNCE_INSET_UNITS = 0.1;     // how far inside the wall a bounce leaves the player
const double PURSUIT_PER_TICK = 0.01;      // units per tick, towards the player
const double ENEMY_TOP_SPEED_PER_TICK = 5; // units per tick

// One arena edge crossed: an enemy is lost; the player is put back just inside, and the
// velocity component keeps only its whole part, pointing back into the arena (so a slow player
// comes to rest against the wall).
void cross_edge(Ship &s, bool is_player, double &pos, double &vel, double inside,
                double direction) {
    if (!is_player) {
        s.alive = false;
        return;
    }
    pos = inside;
    const double whole = std::fabs(std::trunc(vel));
    // A slow ship comes to rest: plain zero, not -0, so that it points along +x like any ship at
    // rest.
    vel = whole == 0 ? 0.0 : direction * whole;
}

// The four edges in turn, each on the position left by the tests before it.
void meet_edges(Ship &s, bool is_player) {
    if (s.x < 0)
        cross_edge(s, is_player, s.x, s.vx, BOUNCE_INSET_UNITS, 1);
    if (s.y < 0)
        cross_edge(s, is_player, s.y, s.vy, BOUNCE_INSET_UNITS, 1);
    if (s.x > ARENA_W_UNITS)
        cross_edge(s, is_player, s.x, s.vx, ARENA_W_UNITS - BOUNCE_INSET_UNITS, -1);
    if (s.y > ARENA_H_UNITS)
        cross_edge(s, is_player, s.y, s.vy, ARENA_H_UNITS - BOUNCE_INSET_UNITS, -1);
}

// Every well pulls, with no range limit; the player dies strictly inside a well's radius.
// A ship exactly at a well's centre has no direction to be pulled in, so that pull is left
// out (the deadly radius still counts).
void feel_wells(Ship &s, bool is_player) {
    for (const GravObj &w : objs) {
        if (!w.alive)
            continue;
        double dx = s.x - w.x, dy = s.y - w.y;
        double d2 = dx * dx + dy * dy;
        if (d2 > 0) {
            double a = std::atan2(w.y - s.y, w.x - s.x);
            double f = s.mass * w.mass * G / d2;
            s.vx += std::cos(a) * f;
            s.vy += std::sin(a) * f;
        }
        if (is_player && d2 < w.radius * w.radius)
            s.alive = false;
    }
}

// An enemy turns a little towards the player, never going faster than its top speed.
void pursue(Ship &s) {
    const Ship &player = ships[PLAYER];
    double a = std::atan2(player.y - s.y, player.x - s.x);
    s.vx += std::cos(a) * PURSUIT_PER_TICK;
    s.vy += std::sin(a) * PURSUIT_PER_TICK;
    const double top = ENEMY_TOP_SPEED_PER_TICK;
    if (s.vx * s.vx + s.vy * s.vy > top * top) {
        double b = std::atan2(s.vy, s.vx);
        s.vx = top * std::cos(b);
        s.vy = top * std::sin(b);
    }
}

} // namespace

void player_input() {
    Ship &p = ships[PLAYER];
    if (key[KEY_LEFT])
        p.vx -= THRUST_PER_TICK;
    if (key[KEY_RIGHT])
        p.vx += THRUST_PER_TICK;
    if (key[KEY_UP])
        p.vy -= THRUST_PER_TICK;
    if (key[KEY_DOWN])
        p.vy += THRUST_PER_TICK;
}

void ship_pass() {
    for (int i = 0; i < SHIP_COUNT; ++i) {
        Ship &s = ships[i];
        if (!s.alive)
            continue;
        const bool is_player = i == PLAYER;
        s.x += s.vx;
        s.y += s.vy;
        meet_edges(s, is_player);
        feel_wells(s, is_player);
        if (!is_player) {
            pursue(s);
            enemy_fire(i);
        }
    }
}
