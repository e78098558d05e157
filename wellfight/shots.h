// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Shots: the fixed pool, the player's fire, the enemies' shared fire rhythm and the bullet pass.
#pragma once

#include "world.h"

// The first free slot of the pool, or nullptr when every slot holds a live shot.
Bullet *free_bullet();

// Tick step 2: Space or the left button launches one shot towards the pointer.
void player_fire();

// Tick step 3: one tick closer to the enemies' next volley.
void count_down_volley();

// An enemy's fire step, at the end of its turn: on a volley tick it fires at the player.
void enemy_fire(int enemy);

// Tick step 5: after the volley, the rhythm starts again.
void rearm_volley();

// Tick step 6: every live shot moves, ages and hits the ships near it.
void bullet_pass();
