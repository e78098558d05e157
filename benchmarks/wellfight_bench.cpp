// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// wellfight's tick and frame costs: the arena as the game builds it at start, and the same arena
// with every slot of the shot pool holding a live shot. The game's tick ends by drawing the frame
// into buffer and its main loop then copies buffer to the screen; here the tick is the seven
// logic steps before the drawing, and the frame is the drawing and the copy.
#include "game_bench.h"
#include "tick.h"
#include "view.h"
#include "world.h"

#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

const int kWidth_px = 800, kHeight_px = 600;
const int kDepth_bits = 32;
const unsigned kUnseeded = 1;   // rand() before any srand, as the game leaves it: its start world
const int kShotLife_ticks = 20; // a fresh shot's moves
// Shots in the pool start at least this far from every ship, moving this fast: in a stretch of
// ticks neither they nor the ships come within a hit of each other, and none runs out of moves.
const double kClearance_units = 50;
const double kShotSpeed_units_per_tick = 3;
const int kTicksPerRefresh = 10;
const double kFullTurn_rad = 6.283185307179586;

// The built world, put back between stretches of ticks. The volley count-down is left to run on,
// so the enemies' volleys come at the game's own rhythm.
struct Snapshot {
    Ship ships[SHIP_COUNT];
    Bullet buls[BULLET_COUNT];
    GravObj objs[WELL_COUNT];
    double camera_x, camera_y;
} built;

void save_world() {
    std::copy(std::begin(ships), std::end(ships), built.ships);
    std::copy(std::begin(buls), std::end(buls), built.buls);
    std::copy(std::begin(objs), std::end(objs), built.objs);
    built.camera_x = camera_x;
    built.camera_y = camera_y;
}

void restore_world() {
    std::copy(std::begin(built.ships), std::end(built.ships), ships);
    std::copy(std::begin(built.buls), std::end(built.buls), buls);
    std::copy(std::begin(built.objs), std::end(built.objs), objs);
    camera_x = built.camera_x;
    camera_y = built.camera_y;
}

// As main builds it: a fresh world, the camera at the arena's corner, no shot in flight.
void start_world() {
    std::fill(std::begin(ships), std::end(ships), Ship{});
    std::fill(std::begin(buls), std::end(buls), Bullet{});
    std::fill(std::begin(objs), std::end(objs), GravObj{});
    std::srand(kUnseeded);
    build_world();
    camera_x = 0;
    camera_y = 0;
}

bool clear_of_ships(double x, double y) {
    for (const Ship &s : ships)
        if (s.alive && std::hypot(x - s.x, y - s.y) < kClearance_units)
            return false;
    return true;
}

// Every slot of the pool live, scattered over the part of the arena in view and fired by the
// ships in turn.
void fill_pool() {
    int n = 0;
    for (int slot = 0; slot < BULLET_COUNT; ++slot) {
        double x, y;
        do
            bench::spread(++n, SCREEN_W, SCREEN_H, x, y);
        while (!clear_of_ships(x + camera_x, y + camera_y));
        const double heading = kFullTurn_rad * n / BULLET_COUNT;
        Bullet &b = buls[slot];
        b.alive = true;
        b.owner = slot % SHIP_COUNT;
        b.x = x + camera_x;
        b.y = y + camera_y;
        b.vx = kShotSpeed_units_per_tick * std::cos(heading);
        b.vy = kShotSpeed_units_per_tick * std::sin(heading);
        b.life = kShotLife_ticks;
    }
}

int live_shots() {
    return int(
        std::count_if(std::begin(buls), std::end(buls), [](const Bullet &b) { return b.alive; }));
}

// Drawing into buffer, then the main loop's copy of it to the screen.
void frame() {
    draw_frame(buffer);
    blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

} // namespace

int main(int argc, char **argv) {
    bench::Game game;
    game.name = "wellfight";
    game.depth = kDepth_bits;
    game.width = kWidth_px;
    game.height = kHeight_px;
    game.offscreen = &buffer;
    game.tick = advance_world; // the tick's drawing step is the frame's
    game.frame = frame;
    game.states = {{"start",
                    [] {
                        start_world();
                        save_world();
                    },
                    restore_world, kTicksPerRefresh, live_shots},
                   {"loaded",
                    [] {
                        start_world();
                        fill_pool();
                        save_world();
                    },
                    restore_world, kTicksPerRefresh, live_shots}};
    return bench::run(argc, argv, game);
}
END_OF_MAIN()
