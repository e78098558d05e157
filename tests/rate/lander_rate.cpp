// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// lander's tick rate, read off a free fall. With no key held, the craft falls from its start
// under the game's own tick, so the top row of its circle (int(y) - radius) names the tick whose
// frame is shown. Several attempts are watched, each ended by the "too fast" message and a key;
// the attempts are joined on the timer's one grid of ticks by rounding their offsets.
#include "game_rates.h"
#include "virtual_display.h"

#include "flight.h"
#include "outcome.h"

#include "keys.h"
#include <allegro.h>
#include <climits>
#include <map>

namespace tickrate {

namespace {

using testsupport::pause_for;
using testsupport::VirtualDisplay;

const int kWindowW_px = 640, kWindowH_px = 480;
// The craft starts at x = 320 and drifts by at most 2 pixels a tick: this box holds its whole
// fall, and the middle of the outcome message line.
const int kFallBoxX_px = 180, kFallBoxW_px = 280, kFallBoxH_px = 456;
const int kMessageY_px = 240, kMessageH_px = 8;
const int kMessageMinPixels = 50;
// Keys are answered once the outcome screen's grace is surely over.
const double kMessageGrace_s = 1.5 * kIgnoreKeys_ms / 1000.0;
const double kEscapeHold_s = 0.4;
const double kWatch_s = 25;
const int kMinAttempts = 5, kMaxAttempts = 12;
const double kAttemptTimeout_s = 10;

// A craft's fall with no key held, as the game's own ticks run it: its start, and for each whole
// y of its centre the one tick that shows it there, or -1 (none, or several: the first ticks
// all show the start's row). Lines far away keep every contact out of the fall.
struct Fall {
    int radius_px = 0;
    std::vector<int> tick_of_row;
};

Fall free_fall() {
    dude craft;
    craft.init();
    craft.vx = 0;
    const arena nowhere{INT_MAX, INT_MIN, INT_MAX};
    Fall fall;
    fall.radius_px = craft.size;
    fall.tick_of_row.assign(kWindowH_px, -1);
    std::map<int, int> seen;
    for (int k = 0; craft.y < kWindowH_px; ++k) {
        const int row = static_cast<int>(craft.y);
        if (row >= 0) {
            fall.tick_of_row[row] = seen.count(row) ? -1 : k;
            seen[row] = k;
        }
        tick(craft, nowhere);
    }
    return fall;
}

} // namespace

double lander_watch_s() {
    return kWatch_s;
}

Result measure_lander(const std::string &program) {
    Result r;
    r.game = "lander";
    r.nominal_per_s = kTicksPerSecond;
    r.timer_per_s = double(TIMERS_PER_SECOND) / BPS_TO_TIMER(kTicksPerSecond);
    const Fall fall = free_fall();

    VirtualDisplay display;
    GameProcess game(program, display.name());
    if (!window_shown(game, kWindowW_px, kWindowH_px, r))
        return r;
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
                if (ended >= kMaxAttempts || (ended >= kMinAttempts && t - start_s >= kWatch_s))
                    break;
            } else {
                // The top row of the hull is int(y) - radius: the topmost white pixel of the box.
                int top = -1;
                for (int y = 0; y < l.pixels.height() && top < 0; ++y)
                    for (int x = 0; x < l.pixels.width() && top < 0; ++x)
                        if (is_white(l.pixels.at(x, y)))
                            top = y;
                const int row = top + fall.radius_px;
                const int k = top >= 0 && row < kWindowH_px ? fall.tick_of_row[row] : -1;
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
    if (!fit(samples, r, "craft positions"))
        return r;
    r.watched =
        format("%.0f attempts, %.0f craft positions over %.1f s", double(ended),
               double(samples.size()), r.fit.slope_s * (r.fit.last_tick - r.fit.first_tick));
    return r;
}

} // namespace tickrate
