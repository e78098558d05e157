// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What the three games' measurements share: looking at part of a program's window at a known
// moment, fitting tick numbers against time, and the result that the report prints.
#pragma once

#include "game_process.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tickrate {

using testsupport::GameProcess;
using testsupport::Rgb;
using testsupport::Snapshot;

const double kPoll_s = 0.0005; // pause between two grabs of a small region
const double kKeyHold_s = 0.2; // a key held this long is seen by a polling game

double now_s();

// The window's pixels of a rectangle and the time they were seen: the middle of the request.
struct Look {
    Snapshot pixels;
    double t_s = 0;
    bool ok = false;
};
Look look(GameProcess &game, int x, int y, int w, int h);

bool is_red(Rgb c);
bool is_white(Rgb c);
bool is_text_green(Rgb c);

template <typename Pred>
int count_if(const Snapshot &s, Pred pred, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width(), x1); ++x)
            n += pred(s.at(x, y));
    return n;
}

// A frame seen at t_s showing the given tick, numbered from the program's first tick.
struct Sample {
    double t_s;
    long tick;
};

// t = intercept + slope · tick, by least squares over the kept points.
struct LineFit {
    bool ok = false;
    double slope_s = 0, intercept_s = 0;
    double slope_se_s = 0; // standard error of the slope
    double rms_s = 0;      // of the kept points' distances from the line
    size_t kept = 0, total = 0;
    long first_tick = 0, last_tick = 0;
};

// Least squares, then again without the points much further from the line than is usual (the
// spread taken from the median distance), until no more are dropped.
LineFit robust_fit(const std::vector<Sample> &s);

// A frame seen at t_s showing a tick known only within its group: the tick `local_tick` ticks
// after the group's own (unknown) first one.
struct Sighting {
    double t_s;
    long local_tick;
};

// Numbers the groups' ticks on the timer's one grid: each group, in time order, is put at the
// whole number of ticks that the fit of the groups before it predicts (the nominal period until
// that fit spans enough ticks), taking the median over the group's frames.
std::vector<Sample> number_ticks(const std::vector<std::vector<Sighting>> &groups,
                                 double nominal_period_s);

struct Result {
    std::string game;
    bool ok = false;
    std::string error;
    double nominal_per_s = 0;
    double timer_per_s = 0; // what the library's timer period in its own units comes to
    LineFit fit;
    std::vector<std::string> notes;
    std::string watched;
};

double rate_of(const LineFit &f);
double rate_se_of(const LineFit &f);

std::string format(const char *fmt, double a, double b = 0, double c = 0, double d = 0);

// Waits for the program's window of this size, settling for settle_s (see wait_for_window);
// false, with the reason in r, when none shows.
bool window_shown(GameProcess &game, int w, int h, Result &r, double settle_s = 0.3);

// Fits the samples into r; false, with what was seen too little of in r, when too few fit.
bool fit(const std::vector<Sample> &samples, Result &r, const char *too_few);

// Holds Escape for hold_s when asked (and the program still runs) and waits for the program's
// end; notes how it ended.
void end_program(GameProcess &game, Result &r, bool press_escape, double hold_s);

} // namespace tickrate
