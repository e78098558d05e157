// Measures how faithfully each game's real program keeps its fixed logic rate. Each program runs
// in a real window on a private virtual display (Xvfb); the tool watches small parts of the
// window for moments that fall on known logic ticks, fits tick number against time and prints
// the measured rate beside the nominal one, with the deviation in percent. It measures and
// asserts nothing: timing depends on the machine and its load.
//
// Usage: tick_rate ORBITSHOT WELLFIGHT LANDER           the three programs, in this order
//        tick_rate --game orbitshot|wellfight|lander PROGRAM
//
// What is watched, game by game:
// - orbitshot: the "Time: N" line at (6, 6). The countdown starts at 60 and loses dt = 1/rate
//   per tick (worked out in double, stored as float); the tick at which the shown whole second
//   drops to each N follows from that arithmetic, simulated here, so every change of the line
//   seen in the window is a known tick. Its first frame and its exit, at the first tick below
//   0, give the countdown's length as well.
// - wellfight: each tick draws the frame, with the red pointer ring at the pointer's place as
//   that tick found it. The pointer is moved to a new spot as soon as the ring shows at the
//   last one, so the ring's first showing at each spot is the frame of a fresh tick; the ticks
//   are numbered by rounding their spacing against the fit so far.
// - lander: with no key held, the craft falls from y = 10 (vy += 0.3, then y += vy, each tick in
//   float), so the top row of its circle (int(y) - 10) names the tick whose frame is shown.
//   Several attempts are watched, each ended by the "too fast" message and a key; the attempts
//   are joined on the timer's one grid of ticks by rounding their offsets.
// All three fits drop points far off the line (a frame shown late on a busy machine) and fit
// again.
#include "game_process.h"
#include "library_facts.h"
#include "virtual_display.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;
using testsupport::VirtualDisplay;
using tickrate::LibraryFacts;

// ---- common ---------------------------------------------------------------------------------
const double kGoal_percent = 0.5;
const double kTimerUnitsPerSecond = 1193181; // the library's timer counts in these units
const double kWindowTimeout_s = 30;
const double kExitTimeout_s = 20;
const double kPoll_s = 0.0005;        // pause between two grabs of a small region
const double kKeyHold_s = 0.2;        // a key held this long is seen by a polling game
const double kOutlierFloor_s = 0.002; // points closer than this to the line are always kept
const double kOutlierSpread = 4;      // points further than this many spreads are dropped
const int kMinTicksForOwnSlope = 30;  // the fit's own slope is trusted past this many ticks
const double kMadToSpread = 1.4826;   // median distance to standard deviation, for a normal
const int kGlyph_px = 8;              // the built-in font's characters are 8 × 8 pixels

// ---- orbitshot
const int kOrbitW_px = 800, kOrbitH_px = 600;
const int kFallbackRate_per_s = 100; // the game's rate where the library gives none
const float kCountdownStart_s = 60.0f;
const int kMaxShown = 60;               // no shot is fired, so no hit adds time past 60
const int kTextX_px = 6, kTextY_px = 6; // the line's top-left corner
const int kTextCells = 8;               // "Time: 59": 8 characters of 8 pixels
const int kMaxSkippedSeconds = 8;       // a partly drawn line differs by 9 or more
const double kCountdownTimeout_s = 90;

// ---- wellfight
const int kWellW_px = 800, kWellH_px = 600;
const double kWellTick_ms = 33;
const int kRingRadius_px = 5;
const int kRingMinPixels = 16; // of the ring's outline, which has about 28
const int kRingBoxMargin_px = 2;
// Spots for the pointer, far from the player's red ship in the middle of the window.
const int kSpots[][2] = {{160, 140}, {640, 140}, {640, 460}, {160, 460}};
const double kWellfightWatch_s = 20;
const double kRingWait_s = 0.5;
const double kFirstFrameTimeout_s = 10;

// ---- lander
const int kLanderW_px = 640, kLanderH_px = 480;
const int kLanderRate_per_s = 30;
const float kStartY_px = 10;
const double kGravity_px_per_tick2 = 0.3;
const int kHullRadius_px = 10;
const int kLastFallTick = 54; // the 55th tick finds the craft in the floor band
// The craft starts at x = 320 and drifts by at most 2 pixels a tick: this box holds its whole
// fall, and the middle of the outcome message line.
const int kFallBoxX_px = 180, kFallBoxW_px = 280, kFallBoxH_px = 456;
const int kMessageY_px = 240, kMessageH_px = 8;
const int kMessageMinPixels = 50;
const double kMessageGrace_s = 0.6; // keys within 0.4 s of the message are thrown away
const double kEscapeHold_s = 0.4;
const double kLanderWatch_s = 25;
const int kMinAttempts = 5, kMaxAttempts = 12;
const double kAttemptTimeout_s = 10;

double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The window's pixels of a rectangle and the time they were seen: the middle of the request.
struct Look {
    Snapshot pixels;
    double t_s = 0;
    bool ok = false;
};

Look look(GameProcess &game, int x, int y, int w, int h) {
    Look l;
    const double before = now_s();
    try {
        l.pixels = game.grab(x, y, w, h);
        l.ok = true;
    } catch (const std::exception &) {
        // The window is gone: the program is ending.
    }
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
    f.rms_s = std::sqrt(ss / n);
    f.slope_se_s = std::sqrt(ss / (n - 2) / sxx);
    f.kept = static_cast<size_t>(n);
    f.ok = true;
    return f;
}

// Least squares, then again without the points much further from the line than is usual (the
// spread taken from the median distance), until no more are dropped.
LineFit robust_fit(const std::vector<Sample> &s) {
    std::vector<bool> keep(s.size(), true);
    LineFit f = least_squares(s, keep);
    for (int round = 0; round < 10 && f.ok; ++round) {
        std::vector<double> dist;
        for (size_t i = 0; i < s.size(); ++i)
            if (keep[i])
                dist.push_back(std::fabs(s[i].t_s - (f.intercept_s + f.slope_s * s[i].tick)));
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
        LineFit g = least_squares(s, keep);
        if (!g.ok)
            break;
        f = g;
    }
    return f;
}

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

double rate_of(const LineFit &f) {
    return 1.0 / f.slope_s;
}
double rate_se_of(const LineFit &f) {
    return f.slope_se_s / (f.slope_s * f.slope_s);
}

std::string format(const char *fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// Asks the window to take Escape and waits for the program's end; notes how it ended.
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

// ---- orbitshot ------------------------------------------------------------------------------

struct Countdown {
    std::vector<long> first_tick_showing; // [n]: the tick after which the line first shows n
    long last_tick = 0;                   // the first tick with the countdown below 0
};

// The countdown exactly as the game keeps it: a float, less dt worked out in double each tick.
Countdown simulate_countdown(int rate_per_s) {
    const double dt_s = 1.0 / rate_per_s;
    Countdown c;
    c.first_tick_showing.assign(kMaxShown + 1, -1);
    float time_left = kCountdownStart_s;
    for (long k = 1;; ++k) {
        time_left = static_cast<float>(time_left - dt_s);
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
        const tickrate::TextMask &m = facts.time_of[n];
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

Result measure_orbitshot(const std::string &program, const LibraryFacts &facts) {
    Result r;
    r.game = "orbitshot";
    const int rate = facts.refresh_rate ? facts.refresh_rate : kFallbackRate_per_s;
    r.nominal_per_s = rate;
    r.timer_per_s = kTimerUnitsPerSecond / std::floor(kTimerUnitsPerSecond / rate);
    const Countdown countdown = simulate_countdown(rate);

    VirtualDisplay display;
    GameProcess game(program, display.name());
    if (!game.wait_for_window(kOrbitW_px, kOrbitH_px, kWindowTimeout_s, 0)) {
        r.error = "no window: " + game.stderr_text();
        return r;
    }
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

    r.fit = robust_fit(samples);
    if (!r.fit.ok) {
        r.error = "too few changes of the time line seen";
        return r;
    }
    r.ok = true;
    r.watched = format("%.0f changes of \"Time: N\" over %.1f s", double(samples.size()),
                       r.fit.slope_s * (r.fit.last_tick - r.fit.first_tick));
    const double nominal_length_s = countdown.last_tick / double(rate);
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

// ---- wellfight ------------------------------------------------------------------------------

Result measure_wellfight(const std::string &program) {
    Result r;
    r.game = "wellfight";
    r.nominal_per_s = 1000.0 / kWellTick_ms;
    r.timer_per_s = kTimerUnitsPerSecond / (kWellTick_ms * std::floor(kTimerUnitsPerSecond / 1000));

    VirtualDisplay display;
    GameProcess game(program, display.name());
    if (!game.wait_for_window(kWellW_px, kWellH_px, kWindowTimeout_s)) {
        r.error = "no window: " + game.stderr_text();
        return r;
    }
    game.focus();
    const int box = 2 * (kRingRadius_px + kRingBoxMargin_px) + 1;
    auto ring_at = [&](int spot, Look &l) {
        const int x = kSpots[spot][0], y = kSpots[spot][1];
        l = look(game, x - box / 2, y - box / 2, box, box);
        return l.ok && count_if(l.pixels, is_red, 0, 0, box, box) >= kRingMinPixels;
    };

    // The first frames: the ring shows at the first spot once the game draws.
    Look l;
    game.move_pointer(kSpots[0][0], kSpots[0][1]);
    const double first_deadline = now_s() + kFirstFrameTimeout_s;
    while (!ring_at(0, l) && now_s() < first_deadline)
        pause_for(kPoll_s);

    std::vector<std::vector<Sighting>> ticks;
    int misses = 0;
    const double start_s = now_s();
    for (int spot = 1; now_s() - start_s < kWellfightWatch_s && game.running(); ++spot) {
        const int s = spot % static_cast<int>(std::size(kSpots));
        game.move_pointer(kSpots[s][0], kSpots[s][1]);
        const double deadline = now_s() + kRingWait_s;
        bool seen = false;
        while (!(seen = ring_at(s, l)) && now_s() < deadline)
            pause_for(kPoll_s);
        if (seen)
            ticks.push_back({{l.t_s, 0}});
        else
            ++misses;
    }
    end_program(game, r, true, kKeyHold_s);

    const std::vector<Sample> samples = number_ticks(ticks, 1.0 / r.nominal_per_s);
    r.fit = robust_fit(samples);
    if (!r.fit.ok) {
        r.error = "too few ticks seen";
        return r;
    }
    r.ok = true;
    r.watched = format("%.0f ring moves over %.1f s (%.0f ticks)", double(samples.size()),
                       r.fit.slope_s * (r.fit.last_tick - r.fit.first_tick),
                       double(r.fit.last_tick - r.fit.first_tick));
    if (misses)
        r.notes.push_back(
            format("the ring did not show within %.1f s %.0f times", kRingWait_s, misses));
    return r;
}

// ---- lander ---------------------------------------------------------------------------------

// For each whole y of the craft's centre, the one tick of a free fall that shows it there, or
// -1 (none, or several: the first three ticks all show y = 10).
std::vector<int> fall_ticks_by_row() {
    std::vector<int> tick_of(kLanderH_px, -1);
    std::map<int, int> seen;
    float y = kStartY_px, vy = 0;
    for (int k = 0; k <= kLastFallTick; ++k) {
        const int row = static_cast<int>(y);
        if (row >= 0 && row < kLanderH_px) {
            tick_of[row] = seen.count(row) ? -1 : k;
            seen[row] = k;
        }
        vy = static_cast<float>(vy + kGravity_px_per_tick2);
        y = static_cast<float>(double(y) + double(vy));
    }
    return tick_of;
}

Result measure_lander(const std::string &program) {
    Result r;
    r.game = "lander";
    r.nominal_per_s = kLanderRate_per_s;
    r.timer_per_s = kTimerUnitsPerSecond / std::floor(kTimerUnitsPerSecond / kLanderRate_per_s);
    const std::vector<int> tick_of_row = fall_ticks_by_row();

    VirtualDisplay display;
    GameProcess game(program, display.name());
    if (!game.wait_for_window(kLanderW_px, kLanderH_px, kWindowTimeout_s)) {
        r.error = "no window: " + game.stderr_text();
        return r;
    }
    game.focus();

    std::vector<std::vector<Sighting>> attempts(1);
    bool message = false, key_down = false, key_sent = false;
    double message_s = 0, key_down_s = 0, attempt_start_s = now_s();
    int last_tick = -1, ended = 0;
    const double start_s = now_s();
    while (game.running()) {
        Look l = look(game, kFallBoxX_px, 0, kFallBoxW_px, kFallBoxH_px);
        if (!l.ok)
            break;
        const double t = l.t_s;
        const int red =
            count_if(l.pixels, is_red, 0, kMessageY_px, kFallBoxW_px, kMessageY_px + kMessageH_px);
        if (key_down && t - key_down_s >= kKeyHold_s) {
            game.key(XK_space, false);
            key_down = false;
        }
        if (!message) {
            if (red >= kMessageMinPixels) {
                message = true;
                message_s = t;
                ++ended;
                if (ended >= kMaxAttempts ||
                    (ended >= kMinAttempts && t - start_s >= kLanderWatch_s))
                    break;
            } else {
                // The top row of the hull is int(y) - radius: the topmost white pixel of the box.
                int top = -1;
                for (int y = 0; y < l.pixels.height() && top < 0; ++y)
                    for (int x = 0; x < l.pixels.width() && top < 0; ++x)
                        if (is_white(l.pixels.at(x, y)))
                            top = y;
                const int row = top + kHullRadius_px;
                const int k = top >= 0 && row < kLanderH_px ? tick_of_row[row] : -1;
                if (k > last_tick) {
                    attempts.back().push_back({t, k});
                    last_tick = k;
                }
                if (t - attempt_start_s > kAttemptTimeout_s) {
                    r.error = "an attempt did not end in the too-fast message";
                    break;
                }
            }
        } else if (!key_sent && t - message_s >= kMessageGrace_s) {
            game.key(XK_space, true);
            key_down = key_sent = true;
            key_down_s = t;
        } else if (key_sent && red == 0) {
            // The next attempt's first frame covers the message.
            message = key_sent = false;
            attempts.emplace_back();
            last_tick = -1;
            attempt_start_s = t;
        } else if (t - message_s > kAttemptTimeout_s) {
            r.error = "the outcome screen did not take the key";
            break;
        }
        pause_for(kPoll_s);
    }
    if (key_down)
        game.key(XK_space, false);
    // The last message is still up: Escape, once its grace time is over, ends the screen and
    // then the game.
    pause_for(kMessageGrace_s);
    end_program(game, r, true, kEscapeHold_s);
    if (!r.error.empty())
        return r;

    const std::vector<Sample> samples = number_ticks(attempts, 1.0 / r.nominal_per_s);
    r.fit = robust_fit(samples);
    if (!r.fit.ok) {
        r.error = "too few craft positions seen";
        return r;
    }
    r.ok = true;
    r.watched =
        format("%.0f attempts, %.0f craft positions over %.1f s", double(ended),
               double(samples.size()), r.fit.slope_s * (r.fit.last_tick - r.fit.first_tick));
    return r;
}

// ---- report ---------------------------------------------------------------------------------

void print(const std::vector<Result> &results) {
    std::printf("\nLogic tick rates of the real programs in windows on private virtual displays\n"
                "(goal: within %.1f %% of nominal; measured, not asserted)\n\n",
                kGoal_percent);
    std::printf("%-10s %10s %12s %10s %11s %9s %8s  %s\n", "game", "nominal/s", "measured/s",
                "deviation", "+-1sd(fit)", "rms (ms)", "points", "watched");
    for (const Result &r : results) {
        if (!r.ok) {
            std::printf("%-10s %10.3f %12s  not measured: %s\n", r.game.c_str(), r.nominal_per_s,
                        "-", r.error.c_str());
            continue;
        }
        const double rate = rate_of(r.fit);
        const double dev = 100 * (rate - r.nominal_per_s) / r.nominal_per_s;
        const double se = 100 * rate_se_of(r.fit) / r.nominal_per_s;
        std::printf("%-10s %10.3f %12.4f %+9.3f%% %10.4f%% %9.2f %4zu/%-4zu %s\n", r.game.c_str(),
                    r.nominal_per_s, rate, dev, se, 1000 * r.fit.rms_s, r.fit.kept, r.fit.total,
                    r.watched.c_str());
    }
    std::printf("\n");
    for (const Result &r : results) {
        if (r.timer_per_s > 0)
            std::printf("%s: the library's timer period, a whole number of its 1193181 units a "
                        "second, comes to %.4f ticks/s (%+.4f %% from nominal)%s\n",
                        r.game.c_str(), r.timer_per_s,
                        100 * (r.timer_per_s - r.nominal_per_s) / r.nominal_per_s,
                        r.ok ? format("; measured vs timer: %+.4f %%",
                                      100 * (rate_of(r.fit) - r.timer_per_s) / r.timer_per_s)
                                   .c_str()
                             : "");
        for (const std::string &n : r.notes)
            std::printf("%s: %s\n", r.game.c_str(), n.c_str());
    }
}

// The window of a program that has just ended is gone: a grab then fails, and that is all.
int ignore_x_error(Display *, XErrorEvent *) {
    return 0;
}

int usage(const char *self) {
    std::fprintf(stderr,
                 "usage: %s ORBITSHOT WELLFIGHT LANDER\n"
                 "       %s --game orbitshot|wellfight|lander PROGRAM\n",
                 self, self);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    // The table and the progress lines on stderr come out in the order they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::map<std::string, std::string> programs;
    if (argc == 4 && std::strcmp(argv[1], "--game") == 0)
        programs[argv[2]] = argv[3];
    else if (argc == 4) {
        programs["orbitshot"] = argv[1];
        programs["wellfight"] = argv[2];
        programs["lander"] = argv[3];
    } else {
        return usage(argv[0]);
    }
    for (const auto &p : programs)
        if (p.first != "orbitshot" && p.first != "wellfight" && p.first != "lander")
            return usage(argv[0]);

    std::vector<Result> results;
    if (programs.count("orbitshot")) {
        std::fprintf(stderr, "tick_rate: orbitshot: its whole minute of countdown...\n");
        const LibraryFacts facts =
            tickrate::ask_library(kOrbitW_px, kOrbitH_px, kMaxShown, kTextCells);
        XSetErrorHandler(ignore_x_error);
        if (!facts.ok) {
            Result r;
            r.game = "orbitshot";
            r.error = "the library could not be asked: " + facts.error;
            results.push_back(r);
        } else {
            results.push_back(measure_orbitshot(programs["orbitshot"], facts));
        }
    }
    XSetErrorHandler(ignore_x_error);
    if (programs.count("wellfight")) {
        std::fprintf(stderr, "tick_rate: wellfight: %.0f s of pointer moves...\n",
                     kWellfightWatch_s);
        results.push_back(measure_wellfight(programs["wellfight"]));
    }
    if (programs.count("lander")) {
        std::fprintf(stderr, "tick_rate: lander: about %.0f s of free falls...\n", kLanderWatch_s);
        results.push_back(measure_lander(programs["lander"]));
    }
    print(results);
    for (const Result &r : results)
        if (!r.ok)
            return 1;
    return 0;
}
