// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Measures how faithfully each game's real program keeps its fixed logic rate. Each program runs
// in a real window on a private virtual display (Xvfb); the tool watches small parts of the
// window for moments that fall on known logic ticks, fits tick number against time and prints
// the measured rate beside the nominal one, with the deviation in percent. It measures and
// asserts nothing: timing depends on the machine and its load.
//
// Usage: tick_rate ORBITSHOT WELLFIGHT LANDER           the three programs, in this order
//        tick_rate --game orbitshot|wellfight|lander PROGRAM
//
// What is watched, game by game, is told in orbitshot_rate.cpp, wellfight_rate.cpp and
// lander_rate.cpp: orbitshot's "Time: N" line, wellfight's pointer ring, the lander's free fall.
// All three fits drop points far off the line (a frame shown late on a busy machine) and fit
// again.
#include "game_rates.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using tickrate::Result;

const double kGoal_percent = 0.5;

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
        const double rate = tickrate::rate_of(r.fit);
        const double dev = 100 * (rate - r.nominal_per_s) / r.nominal_per_s;
        const double se = 100 * tickrate::rate_se_of(r.fit) / r.nominal_per_s;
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
                        r.ok ? tickrate::format("; measured vs timer: %+.4f %%",
                                                100 * (tickrate::rate_of(r.fit) - r.timer_per_s) /
                                                    r.timer_per_s)
                                   .c_str()
                             : "");
        for (const std::string &n : r.notes)
            std::printf("%s: %s\n", r.game.c_str(), n.c_str());
    }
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

    testsupport::ignore_x_errors();
    std::vector<Result> results;
    if (programs.count("orbitshot")) {
        std::fprintf(stderr, "tick_rate: orbitshot: its whole minute of countdown...\n");
        results.push_back(tickrate::measure_orbitshot(programs["orbitshot"]));
    }
    if (programs.count("wellfight")) {
        std::fprintf(stderr, "tick_rate: wellfight: %.0f s of pointer moves...\n",
                     tickrate::wellfight_watch_s());
        results.push_back(tickrate::measure_wellfight(programs["wellfight"]));
    }
    if (programs.count("lander")) {
        std::fprintf(stderr, "tick_rate: lander: about %.0f s of free falls...\n",
                     tickrate::lander_watch_s());
        results.push_back(tickrate::measure_lander(programs["lander"]));
    }
    print(results);
    for (const Result &r : results)
        if (!r.ok)
            return 1;
    return 0;
}
