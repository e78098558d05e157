#include "tick.h"

#include "ships.h"
#include "shots.h"
#include "view.h"
#include "world.h"

std::atomic<bool> window_closed{false};

void Inc_logic() {
    logic += 1;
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
    if (logic > 0) {
        run_tick();
        logic -= 1;
    }
    blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    return true;
}
