// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// orbitshot's tick and frame costs: the field as the game sets it up (four planets, the target
// and the idle gun), and the same field with 50 shots in flight.
#include "game.h"
#include "game_bench.h"
#include "planet.h"
#include "shot.h"
#include "target.h"

#include <allegro.h>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

const int kWidth_px = 800, kHeight_px = 600;
const unsigned kSeed = 1; // the same planets and target on every build
// 100 ticks a second, the game's rate when the display's is unknown.
const double kTickLength_s = 0.01;
const int kShots = 50;
// A shot starts at least this far outside every planet and the target, moving this fast: in a
// stretch of ticks neither its speed nor the pull brings it within reach of them.
const float kClearance_px = 60;
const float kShotSpeed_px_per_s = 100;
const int kTicksPerRefresh = 10; // 0.1 s of play
const double kFullTurn_rad = 6.283185307179586;

bool clear_of_everything(float x, float y) {
    for (int i = 0; i < planetCount; ++i)
        if (std::hypot(x - planets[i]->x, y - planets[i]->y) < planets[i]->radius + kClearance_px)
            return false;
    return std::hypot(x - theTarget->x, y - theTarget->y) >= theTarget->radius + kClearance_px;
}

void build_start() {
    clearWorld();
    std::srand(kSeed);
    setUpWorld();
    dt = kTickLength_s;
}

// Shots scattered over the field, each heading its own way, added to the world as the gun adds
// the shots it fires.
void build_loaded() {
    build_start();
    int added = 0;
    for (int n = 1; added < kShots; ++n) {
        double x, y;
        bench::spread(n, kWidth_px, kHeight_px, x, y);
        if (!clear_of_everything(float(x), float(y)))
            continue;
        const double heading = kFullTurn_rad * n / kShots;
        world.push_back(std::make_unique<Shot>(float(x), float(y),
                                               float(kShotSpeed_px_per_s * std::cos(heading)),
                                               float(kShotSpeed_px_per_s * std::sin(heading))));
        ++added;
    }
}

int shots_in_flight() {
    int n = 0;
    for (const auto &thing : world)
        n += dynamic_cast<const Shot *>(thing.get()) != nullptr;
    return n;
}

} // namespace

int main(int argc, char **argv) {
    bench::Game game;
    game.name = "orbitshot";
    game.depth = 0;
    game.width = kWidth_px;
    game.height = kHeight_px;
    game.offscreen = &buffer;
    game.tick = logicTick;
    game.frame = drawFrame;
    game.states = {{"start", build_start, {}, kTicksPerRefresh, shots_in_flight},
                   {"loaded", build_loaded, {}, kTicksPerRefresh, shots_in_flight}};
    game.finish = clearWorld;
    return bench::run(argc, argv, game);
}
END_OF_MAIN()
