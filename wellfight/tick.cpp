// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The tick timer, one logic tick of the dogfight and one pass of the main loop (tick.h).
#include "tick.h"

#include "pause.h"
#include "ships.h"
#include "shots.h"
#include "view.h"
#include "world.h"

std::atomic<bool> window_closed{false};

void Inc_logic() {
    desktop::count_tick(logic);
}

int start_tick_timer() {
    return install_int(Inc_logic, TICK_MS);
}

void advance_world() {
    player_input();
    player_fire();
    count_down_volley();
    ship_pass();
    rearm_volley();
    bullet_pass();
    update_camera();
}

void run_tick() {
    advance_world();
    draw_frame(buffer);
}

bool run_pass() {
    if (key[KEY_ESC] || window_closed)
        return false;
    if (desktop::ticks_due(logic)) {
        run_tick();
        logic -= 1;
    }
    blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    return true;
}
