// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// wellfight's tick rate, read off its pointer ring. Each tick draws the frame with the red ring
// at the pointer's place as that tick found it. The pointer is moved to a new spot as soon as the
// ring shows at the last one, so the ring's first showing at each spot is the frame of a fresh
// tick; the ticks are numbered by rounding their spacing against the fit so far.
#include "game_rates.h"
#include "virtual_display.h"

#include "tick.h"

#include <allegro.h>
#include <iterator>

namespace tickrate {

namespace {

using testsupport::pause_for;
using testsupport::VirtualDisplay;

const int kWindowW_px = 800, kWindowH_px = 600;
const int kRingRadius_px = 5;
const int kRingMinPixels = 16; // of the ring's outline, which has about 28
const int kRingBoxMargin_px = 2;
// Spots for the pointer, far from the player's red ship in the middle of the window.
const int kSpots[][2] = {{160, 140}, {640, 140}, {640, 460}, {160, 460}};
const double kWatch_s = 20;
const double kRingWait_s = 0.5;
const double kFirstFrameTimeout_s = 10;

} // namespace

double wellfight_watch_s() {
    return kWatch_s;
}

Result measure_wellfight(const std::string &program) {
    Result r;
    r.game = "wellfight";
    r.nominal_per_s = 1000.0 / TICK_MS;
    r.timer_per_s = double(TIMERS_PER_SECOND) / MSEC_TO_TIMER(TICK_MS);

    VirtualDisplay display;
    GameProcess game(program, display.name());
    if (!window_shown(game, kWindowW_px, kWindowH_px, r))
        return r;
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
    for (int spot = 1; now_s() - start_s < kWatch_s && game.running(); ++spot) {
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
    if (!fit(samples, r, "ticks"))
        return r;
    r.watched = format("%.0f ring moves over %.1f s (%.0f ticks)", double(samples.size()),
                       r.fit.slope_s * (r.fit.last_tick - r.fit.first_tick),
                       double(r.fit.last_tick - r.fit.first_tick));
    if (misses)
        r.notes.push_back(
            format("the ring did not show within %.1f s %.0f times", kRingWait_s, misses));
    return r;
}

} // namespace tickrate
