// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// lander's tick and frame costs: the craft as an attempt starts it, at the top of the screen, and
// the craft in mid-flight, in the middle of the screen and far from the walls and the floor.
#include "dude.h"
#include "flight.h"
#include "game_bench.h"

#include <allegro.h>
#include <cstdlib>

namespace {

const int kWidth_px = 640, kHeight_px = 480;
const int kDepth_bits = 16;
const unsigned kSeed = 1; // the same drift and tilt at every start
// Mid-flight: upright, drifting right and climbing. It rises some 14 pixels, then falls back
// past its start, and stays far from every line over a stretch of ticks.
const float kUpright_rad = -1.5707963f;
const float kDrift_px_per_tick = 1;
const float kClimb_px_per_tick = -3;
const int kTicksPerRefresh = 40;

dude craft;
arena lines;
BITMAP *frame_bitmap = nullptr;

void build_start() {
    std::srand(kSeed);
    lines = start_attempt(craft);
}

void build_mid_flight() {
    build_start();
    craft.x = float(SCREEN_W / 2);
    craft.y = float(SCREEN_H / 2);
    craft.angle = kUpright_rad;
    craft.vx = kDrift_px_per_tick;
    craft.vy = kClimb_px_per_tick;
}

// 1 while the craft is in the air: its next tick, tried on a copy, finds no contact.
int in_the_air() {
    dude probe = craft;
    return tick(probe, lines) == outcome::none;
}

} // namespace

int main(int argc, char **argv) {
    bench::Game game;
    game.name = "lander";
    game.depth = kDepth_bits;
    game.width = kWidth_px;
    game.height = kHeight_px;
    game.offscreen = &frame_bitmap;
    game.tick = [] { tick(craft, lines); };
    game.frame = [] { draw_frame(frame_bitmap, craft, lines); };
    game.states = {{"start", build_start, {}, kTicksPerRefresh, in_the_air},
                   {"mid-flight", build_mid_flight, {}, kTicksPerRefresh, in_the_air}};
    return bench::run(argc, argv, game);
}
END_OF_MAIN()
