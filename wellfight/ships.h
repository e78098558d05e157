// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Ship flight: the player's arrow keys, and the ship pass in which every ship in play moves,
// meets the arena's edges, is pulled by the wells and, for an enemy, homes in on the player.
#pragma once

// Tick step 1: each arrow key held changes the player's velocity, alive or not.
void player_input();

// Tick step 4: every ship in play takes its turn, player first; an enemy ends its turn with
// its fire step.
void ship_pass();
