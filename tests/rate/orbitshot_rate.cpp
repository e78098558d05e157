// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// orbitshot's tick rate, read off its "Time: N" line at (6, 6). The countdown starts at the
// game's start time and loses dt = 1/rate per tick (worked out in double, stored as float); the
// tick at which the shown whole second drops to each N follows from that arithmetic, simulated
// here with the game's own numbers, so every change of the line seen in the window is a known
// tick. Its first frame and its exit, at the first tick below 0, give the countdown's length as
// well.
#include "game_rates.h"
#include "library_facts.h"
#include "rate_common.h"
#include "virtual_display.h"

#include "game.h"

#include <allegro.h>
#include <cmath>

namespace tickrate {

namespace {

using testsupport::pause_for;
using testsupport::VirtualDisplay;

const int kWindowW_px = 800, kWindowH_px = 600;
const int kMaxShown = 60;               // no shot is fired, so no hit adds time past 60
const int kTextX_px = 6, kTextY_px = 6; // the line's top-left corner
const int kTextCells = 8;               // "Time: 59": 8 characters of 8 pixels
const int kGlyph_px = 8;                // the built-in font's characters are 8 × 8 pixels
const int kMaxSkippedSeconds = 8;       // a partly drawn line differs by 9 or more
const double kCountdownTimeout_s = 90;

struct Countdown {
    std::vector<long> first_tick_showing; // [n]: the tick after which the line first shows n
    long last_tick = 0;                   // the first tick with the countdown below 0
};

// The countdown exactly as the game keeps it: a float, less dt worked out in double each tick.
Countdown simulate_countdown(const TickTiming &timing) {
    Countdown c;
    c.first_tick_showing.assign(kMaxShown + 1, -1);
    float time_left = kStartTime;
    for (long k = 1;; ++k) {
        time_left = static_cast<float>(time_left - timing.dt);
        if (time_left < 0) {
            c.last_tick = k;
            return c;
        }
        const int shown = static_cast<int>(time_left);
        if (shown <= kMaxShown && c.first_tick_showing[shown] < 0)
            c.first_tick_showing[shown] = k;
    }
}

// The number that the green "Time: N" line shows, or -1 when the line is not (fully) there.
int read_time(const Snapshot &s, const LibraryFacts &facts) {
    for (int n = 0; n <= kMaxShown; ++n) {
        const TextMask &m = facts.time_of[n];
        if (s.width() != m.width || s.height() != m.height)
            return -1;
        bool same = true;
        for (int y = 0; y < m.height && same; ++y)
            for (int x = 0; x < m.width && same; ++x)
                same = is_text_green(s.at(x, y)) == m.at(x, y);
        if (same)
            return n;
    }
    return -1;
}

Result measure(const std::string &program, const LibraryFacts &facts) {
    Result r;
    r.game = "orbitshot";
    const TickTiming timing = tickTiming(facts.refresh_rate);
    r.nominal_per_s = timing.rate;
    r.timer_per_s = double(TIMERS_PER_SECOND) / timing.period;
    const Countdown countdown = simulate_countdown(timing);

    VirtualDisplay display;
    GameProcess game(program, display.name());
    if (!window_shown(game, kWindowW_px, kWindowH_px, r, 0))
        return r;
    const double window_shown_s = now_s();
    std::vector<Sample> samples;
    int shown = -1;
    double exit_s = -1;
    while (now_s() - window_shown_s < kCountdownTimeout_s) {
        if (!game.running()) {
            exit_s = now_s();
            break;
        }
        Look l = look(game, kTextX_px, kTextY_px, kTextCells * kGlyph_px, kGlyph_px);
        const int n = l.ok ? read_time(l.pixels, facts) : -1;
        // The first number seen may have changed before the watch began, so it only starts the
        // count; each next change is taken only as a drop of at most a few seconds, which
        // a line caught half drawn (a single leading digit) never is.
        if (n >= 0 && shown < 0)
            shown = n;
        else if (n >= 0 && n < shown && n >= shown - kMaxSkippedSeconds) {
            samples.push_back({l.t_s, countdown.first_tick_showing[n]});
            shown = n;
        }
        pause_for(kPoll_s);
    }
    end_program(game, r, exit_s < 0, kKeyHold_s);

    if (!fit(samples, r, "changes of the time line"))
        return r;
    r.watched = format("%.0f changes of \"Time: N\" over %.1f s", double(samples.size()),
                       r.fit.slope_s * (r.fit.last_tick - r.fit.first_tick));
    const double nominal_length_s = countdown.last_tick * timing.dt;
    r.notes.push_back(format("countdown: %.0f ticks, %.3f s at the nominal rate",
                             countdown.last_tick, nominal_length_s));
    if (exit_s > 0) {
        // The fit's intercept is when the frame of tick 0 would have shown: the countdown's
        // start. The exit comes at its last tick, plus the program's own shutting down.
        const double measured_length_s = exit_s - r.fit.intercept_s;
        r.notes.push_back(format("countdown measured from its start to the program's exit: "
                                 "%.3f s (%+.3f %%); from the window's showing: %.3f s",
                                 measured_length_s,
                                 100 * (measured_length_s - nominal_length_s) / nominal_length_s,
                                 exit_s - window_shown_s));
        r.notes.push_back(
            format("the exit was seen %.0f ms after the last tick's time by the fit",
                   1000 * (exit_s - r.fit.intercept_s - r.fit.slope_s * countdown.last_tick)));
    } else {
        r.notes.push_back("the countdown did not end in time");
    }
    return r;
}

} // namespace

Result measure_orbitshot(const std::string &program) {
    const LibraryFacts facts = ask_library(kWindowW_px, kWindowH_px, kMaxShown, kTextCells);
    // The library's shutting down leaves its own handler of X errors behind.
    testsupport::ignore_x_errors();
    if (!facts.ok) {
        Result r;
        r.game = "orbitshot";
        r.error = "the library could not be asked: " + facts.error;
        return r;
    }
    return measure(program, facts);
}

} // namespace tickrate
