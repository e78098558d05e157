// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the three benchmark programs share: a private virtual display with the game's own graphics
// mode on it, the timing of one game's logic tick and frame in each of its world states, the bare
// clear-and-copy of a frame-sized bitmap that every frame pays anyway, and the summary that weighs
// the game's costs against that baseline.
#pragma once

struct BITMAP;

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One state of a game's world, built afresh for its tick and its frame runs.
struct WorldState {
    std::string name;
    // Puts the world in this state, over whatever earlier runs left.
    std::function<void()> build;
    // Puts the state back after ticks_per_refresh ticks, with the clock stopped; build when empty.
    std::function<void()> refresh;
    int ticks_per_refresh;
    // What the state holds: shots in flight, or 1 while the lander's craft is in the air. The tick
    // run reports the fewest seen at the end of a stretch of ticks, so a drop shows there.
    std::function<int()> live;
};

struct Game {
    const char *name;
    int depth;         // bits per pixel; 0 for the desktop's
    int width, height; // pixels
    // The game's off-screen frame: made black, of the screen's size, once the graphics mode is
    // set, and given back before the library closes.
    BITMAP **offscreen;
    // One logic tick, and one frame: drawing into the off-screen frame and the copy to the screen.
    std::function<void()> tick;
    std::function<void()> frame;
    std::vector<WorldState> states;
    // Before the library closes, when set: gives back what else the game holds.
    std::function<void()> finish;
};

// Point n (from 1) of an evenly spread, never repeating sequence over a width x height field,
// for scattering shots over it.
void spread(int n, double width, double height, double &x, double &y);

// Sets the game's graphics mode on a private virtual display, runs the timings that Google
// Benchmark's flags select (the baseline, and each state's tick and frame), then prints the
// summary: per state, the tick, frame and baseline costs and whether (tick + frame) / baseline
// meets the goal. The goal is told, never enforced. Returns the program's exit status.
int run(int argc, char **argv, const Game &game);

} // namespace bench
