// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "game_bench.h"

#include "virtual_display.h"

#include <algorithm>
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <stdexcept>

namespace bench {

namespace {

const double kGoalRatio = 1.5;      // (tick + frame) / baseline at most
const int kFallbackDepth_bits = 32; // when the desktop's depth is unknown
const double kMicroseconds_per_s = 1e6;
const int kWarmUpCopies = 10;
const char *const kFastest = "min"; // the statistic of repeated runs that the summary uses
// The steps of the plastic number's two-dimensional sequence, spread evenly in both directions.
const double kSpreadStepX = 0.7548776662466927, kSpreadStepY = 0.5698402909980532;

// What every frame does at the least: clears the off-screen bitmap and copies it to the screen.
void clear_and_copy(BITMAP *bmp) {
    clear_to_color(bmp, makecol(0, 0, 0));
    blit(bmp, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// The baseline, on a bitmap like the game's off-screen frame: the screen's size and the game's
// colour depth.
void time_baseline(benchmark::State &st) {
    BITMAP *bmp = create_bitmap(SCREEN_W, SCREEN_H);
    if (!bmp) {
        st.SkipWithError("no memory for the bitmap");
        return;
    }
    for (auto _ : st)
        clear_and_copy(bmp);
    destroy_bitmap(bmp);
}

// The first copies to a new window are slow, as the window and its image are set up on the way:
// they are made before any timing.
void warm_up_window(BITMAP *bmp) {
    for (int i = 0; i < kWarmUpCopies; ++i)
        clear_and_copy(bmp);
}

// Ticks from the built state, put back with the clock stopped after every stretch of ticks.
void time_ticks(benchmark::State &st, const Game &game, const WorldState &ws) {
    const std::function<void()> &refresh = ws.refresh ? ws.refresh : ws.build;
    ws.build();
    int fewest = ws.live ? ws.live() : 0;
    int stretch = 0;
    for (auto _ : st) {
        game.tick();
        if (++stretch == ws.ticks_per_refresh) {
            st.PauseTiming();
            if (ws.live)
                fewest = std::min(fewest, ws.live());
            refresh();
            stretch = 0;
            st.ResumeTiming();
        }
    }
    if (ws.live)
        st.counters["live"] = std::min(fewest, ws.live());
}

// Frames of the built state; drawing leaves the world as it is.
void time_frames(benchmark::State &st, const Game &game, const WorldState &ws) {
    ws.build();
    for (auto _ : st)
        game.frame();
    if (ws.live)
        st.counters["live"] = ws.live();
}

std::string run_name(const Game &game, const std::string &what) {
    return std::string(game.name) + "/" + what;
}

// Seconds per iteration of one run, as the clock on the wall and as this process's CPU time
// (which leaves out the X server's share of a copy to the screen, and most of the noise that
// other work on the machine makes).
struct Cost {
    double real = -1, cpu = -1; // negative when the run did not run
    bool measured() const { return real >= 0; }
};

// Whether a run stopped without a measurement: Google Benchmark 1.8 replaced the run's
// error_occurred flag with its skipped state, which also covers a run skipped on purpose.
bool run_failed(const benchmark::BenchmarkReporter::Run &run) {
#ifdef BENCHMARK_RUN_HAS_SKIPPED
    return run.skipped != benchmark::internal::NotSkipped;
#else
    return run.error_occurred;
#endif
}

// Google Benchmark's own table, and each run's cost kept for the summary: the fastest repeat when
// runs are repeated (other work on the machine only ever adds time), the single run otherwise.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (run_failed(run) || (aggregate && run.aggregate_name != kFastest))
                continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            costs_[run.run_name.function_name] = {run.GetAdjustedRealTime() / unit,
                                                  run.GetAdjustedCPUTime() / unit};
        }
    }

    Cost cost(const std::string &name) const {
        const auto found = costs_.find(name);
        return found == costs_.end() ? Cost{} : found->second;
    }

  private:
    std::map<std::string, Cost> costs_;
};

void print_real(const Cost &cost) {
    if (cost.measured())
        std::printf(" %11.3f", cost.real * kMicroseconds_per_s);
    else
        std::printf(" %11s", "-");
}

void print_summary(const Game &game, const SummaryReporter &times) {
    const Cost baseline = times.cost(run_name(game, "baseline"));
    std::printf("\n%s: microseconds per tick and per frame, against the baseline (clearing and "
                "copying a bare frame)\n",
                game.name);
    std::printf("%-10s %11s %11s %11s %8s %9s  goal: ratio <= %.1f\n", "state", "tick", "frame",
                "baseline", "ratio", "cpu ratio", kGoalRatio);
    for (const WorldState &ws : game.states) {
        const Cost tick = times.cost(run_name(game, ws.name + "/tick"));
        const Cost frame = times.cost(run_name(game, ws.name + "/frame"));
        std::printf("%-10s", ws.name.c_str());
        print_real(tick);
        print_real(frame);
        print_real(baseline);
        if (!tick.measured() || !frame.measured() || !baseline.measured()) {
            std::printf(" %8s %9s  not measured\n", "-", "-");
            continue;
        }
        const double ratio = (tick.real + frame.real) / baseline.real;
        const double cpu_ratio = (tick.cpu + frame.cpu) / baseline.cpu;
        std::printf(" %8.3f %9.3f  %s\n", ratio, cpu_ratio,
                    ratio <= kGoalRatio ? "meets the goal" : "MISSES the goal");
    }
    std::printf("ratio: (tick + frame) / baseline in real time; cpu ratio: the same in this "
                "program's CPU time\n");
    std::fflush(stdout);
}

void register_runs(const Game &game) {
    // Microseconds of real time, and the fastest of repeated runs beside the library's statistics.
    const auto as_summarised = [](benchmark::internal::Benchmark *b) {
        b->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->ComputeStatistics(kFastest, [](const std::vector<double> &v) {
                return *std::min_element(v.begin(), v.end());
            });
    };
    as_summarised(benchmark::RegisterBenchmark(run_name(game, "baseline").c_str(), time_baseline));
    for (const WorldState &ws : game.states) {
        as_summarised(benchmark::RegisterBenchmark(
            run_name(game, ws.name + "/tick").c_str(),
            [&game, &ws](benchmark::State &st) { time_ticks(st, game, ws); }));
        as_summarised(benchmark::RegisterBenchmark(
            run_name(game, ws.name + "/frame").c_str(),
            [&game, &ws](benchmark::State &st) { time_frames(st, game, ws); }));
    }
}

// The game's graphics mode on the display named by DISPLAY. On failure the library is closed
// again and the reason told.
bool open_mode(const Game &game) {
    if (allegro_init() != 0) {
        std::fprintf(stderr, "%s_bench: cannot start the game library: %s\n", game.name,
                     allegro_error);
        return false;
    }
    const int depth = game.depth ? game.depth : desktop_color_depth();
    set_color_depth(depth ? depth : kFallbackDepth_bits);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, game.width, game.height, 0, 0) != 0) {
        std::fprintf(stderr, "%s_bench: cannot set the %dx%d graphics mode: %s\n", game.name,
                     game.width, game.height, allegro_error);
        allegro_exit();
        return false;
    }
    return true;
}

} // namespace

void spread(int n, double width, double height, double &x, double &y) {
    double whole;
    x = std::modf(0.5 + kSpreadStepX * n, &whole) * width;
    y = std::modf(0.5 + kSpreadStepY * n, &whole) * height;
}

int run(int argc, char **argv, const Game &game) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    try {
        // The library lets go of the display before the display goes away.
        testsupport::VirtualDisplay display;
        setenv("DISPLAY", display.name().c_str(), 1);
        if (!open_mode(game))
            return EXIT_FAILURE;
        *game.offscreen = create_bitmap(SCREEN_W, SCREEN_H);
        if (!*game.offscreen)
            throw std::runtime_error("no memory for the off-screen frame");
        warm_up_window(*game.offscreen); // which leaves it black
        register_runs(game);
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        if (game.finish)
            game.finish();
        destroy_bitmap(*game.offscreen);
        *game.offscreen = nullptr;
        allegro_exit();
        print_summary(game, reporter);
    } catch (const std::exception &e) {
        allegro_exit();
        std::fprintf(stderr, "%s_bench: %s\n", game.name, e.what());
        return EXIT_FAILURE;
    }
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}

} // namespace bench
