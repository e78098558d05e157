// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "rate_common.h"

#include "keys.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

namespace tickrate {

using testsupport::pause_for;

namespace {

const double kWindowTimeout_s = 30;
const double kExitTimeout_s = 20;
const double kOutlierFloor_s = 0.002; // points closer than this to the line are always kept
const double kOutlierSpread = 4;      // points further than this many spreads are dropped
const int kMinTicksForOwnSlope = 30;  // the fit's own slope is trusted past this many ticks
const double kMadToSpread = 1.4826;   // median distance to standard deviation, for a normal

// Uses only the points marked in keep; with fewer than 3 of them, or all on one tick (sxx = 0), it
// returns a fit with ok false. first_tick and last_tick end up spanning the kept ticks.
LineFit least_squares(const std::vector<Sample> &s, const std::vector<bool> &keep) {
    LineFit f;
    f.total = s.size();
    double n = 0, mx = 0, my = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (keep[i]) {
            n += 1;
            mx += s[i].tick;
            my += s[i].t_s;
        }
    if (n < 3)
        return f;
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0;
    f.first_tick = s.back().tick;
    f.last_tick = s.front().tick;
    for (size_t i = 0; i < s.size(); ++i)
        if (keep[i]) {
            sxx += (s[i].tick - mx) * (s[i].tick - mx);
            sxy += (s[i].tick - mx) * (s[i].t_s - my);
            f.first_tick = std::min(f.first_tick, s[i].tick);
            f.last_tick = std::max(f.last_tick, s[i].tick);
        }
    if (sxx <= 0)
        return f;
    f.slope_s = sxy / sxx;
    f.intercept_s = my - f.slope_s * mx;
    double ss = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (keep[i]) {
            const double r = s[i].t_s - (f.intercept_s + f.slope_s * s[i].tick);
            ss += r * r;
        }
    // The rms divides by n, the spread of the points themselves.
    f.rms_s = std::sqrt(ss / n);
    // The slope's standard error divides by n - 2 because two parameters were fitted, which is why
    // at least 3 points are needed.
    f.slope_se_s = std::sqrt(ss / (n - 2) / sxx);
    f.kept = static_cast<size_t>(n);
    f.ok = true;
    return f;
}

} // namespace

// Each round drops every point further from the line than max(2 ms, 4 × 1.4826 × median distance),
// for at most 10 rounds: a median distance of 1 ms gives a limit of 5.93 ms, while 0.2 ms would
// give 1.19 ms, so the 2 ms floor applies instead.
LineFit robust_fit(const std::vector<Sample> &s) {
    std::vector<bool> keep(s.size(), true);
    LineFit f = least_squares(s, keep);
    for (int round = 0; round < 10 && f.ok; ++round) {
        std::vector<double> dist;
        for (size_t i = 0; i < s.size(); ++i)
            if (keep[i])
                dist.push_back(std::fabs(s[i].t_s - (f.intercept_s + f.slope_s * s[i].tick)));
        // For an even count this picks the upper of the two middle distances.
        std::nth_element(dist.begin(), dist.begin() + dist.size() / 2, dist.end());
        const double spread = kMadToSpread * dist[dist.size() / 2];
        const double limit = std::max(kOutlierFloor_s, kOutlierSpread * spread);
        bool dropped = false;
        for (size_t i = 0; i < s.size(); ++i) {
            const double d = std::fabs(s[i].t_s - (f.intercept_s + f.slope_s * s[i].tick));
            if (keep[i] && d > limit) {
                keep[i] = false;
                dropped = true;
            }
        }
        if (!dropped)
            break;
        // If too few points remain for a refit, the previous fit stands.
        LineFit g = least_squares(s, keep);
        if (!g.ok)
            break;
        f = g;
    }
    return f;
}

double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Look look(GameProcess &game, int x, int y, int w, int h) {
    Look l;
    const double before = now_s();
    try {
        l.pixels = game.grab(x, y, w, h);
        l.ok = true;
    } catch (const std::exception &) {
        // The window is gone: the program is ending.
    }
    // The grab's time is the middle of the request, so its delay is split evenly; the time is set
    // even when the grab failed.
    l.t_s = 0.5 * (before + now_s());
    return l;
}

bool is_red(Rgb c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool is_white(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}
bool is_text_green(Rgb c) {
    return c.r < 60 && c.g > 150 && c.b < 60;
}

// The first non-empty group keeps offset 0. Each later sighting guesses its group's offset as its
// predicted global tick minus its local tick: with intercept 10.0 s and slope 0.02 s, a sighting
// at 12.0 s with local tick 5 gives 100 - 5 = 95. The median guess, rounded, is applied to the
// whole group.
std::vector<Sample> number_ticks(const std::vector<std::vector<Sighting>> &groups,
                                 double nominal_period_s) {
    std::vector<Sample> out;
    for (const auto &group : groups) {
        if (group.empty())
            continue;
        long offset = 0;
        if (!out.empty()) {
            double slope = nominal_period_s, intercept = 0;
            LineFit f = robust_fit(out);
            if (f.ok && f.last_tick - f.first_tick >= kMinTicksForOwnSlope) {
                slope = f.slope_s;
                intercept = f.intercept_s;
            } else {
                // With too short a span to trust a fitted slope, only the intercept is taken from
                // the earlier samples: the mean of t - nominal · tick.
                double sum = 0;
                for (const Sample &s : out)
                    sum += s.t_s - slope * s.tick;
                intercept = sum / out.size();
            }
            std::vector<double> guesses;
            for (const Sighting &g : group)
                guesses.push_back((g.t_s - intercept) / slope - g.local_tick);
            std::nth_element(guesses.begin(), guesses.begin() + guesses.size() / 2, guesses.end());
            offset = std::lround(guesses[guesses.size() / 2]);
        }
        for (const Sighting &g : group)
            out.push_back({g.t_s, offset + g.local_tick});
    }
    return out;
}

// The rate is the inverse of the seconds per tick; a slope of 0.02 s gives 50 ticks/s.
double rate_of(const LineFit &f) {
    return 1.0 / f.slope_s;
}
// The error carries over through the derivative of 1/s: a slope of 0.02 s with a standard error of
// 0.00001 s gives 0.025 ticks/s.
double rate_se_of(const LineFit &f) {
    return f.slope_se_s / (f.slope_s * f.slope_s);
}

// Every argument is a double, so callers print counts and statuses with %.0f; snprintf cuts
// anything past 255 characters.
std::string format(const char *fmt, double a, double b, double c, double d) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

bool window_shown(GameProcess &game, int w, int h, Result &r, double settle_s) {
    if (game.wait_for_window(w, h, kWindowTimeout_s, settle_s))
        return true;
    r.error = "no window: " + game.stderr_text();
    return false;
}

bool fit(const std::vector<Sample> &samples, Result &r, const char *too_few) {
    r.fit = robust_fit(samples);
    if (!r.fit.ok) {
        r.error = std::string("too few ") + too_few + " seen";
        return false;
    }
    // r.ok is set here, and only here, once a fit succeeded.
    r.ok = true;
    return true;
}

// A clean exit with status 0 adds no note; a timeout, a non-zero status or a signal each leave
// one.
void end_program(GameProcess &game, Result &r, bool press_escape, double hold_s) {
    if (press_escape && game.running()) {
        game.key(XK_Escape, true);
        pause_for(hold_s);
        game.key(XK_Escape, false);
    }
    auto exit = game.wait_exit(kExitTimeout_s);
    if (!exit)
        r.notes.push_back("the program did not end");
    else if (!exit->exited || exit->status != 0)
        r.notes.push_back(format(exit->exited ? "the program ended with status %.0f"
                                              : "the program was killed by signal %.0f",
                                 exit->status));
}

} // namespace tickrate
