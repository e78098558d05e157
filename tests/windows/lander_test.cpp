// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// lander.exe under Wine: its table.
#include "keys.h"
#include "reference.h"
#include "steps.h"
#include "windows_game.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

namespace windows_tests {
namespace {

using testsupport::Snapshot;

// A 16-bit channel is 5 or 6 bits: Wine and the library may widen it to 8 bits differently.
const int kSixteenBitRounding = 8;
const int kFloorY_px = 460, kLeftWallX_px = 20, kRightWallX_px = 620;
const int kBand_px = 2; // each side of a line: a line one pixel too far is seen
// Where the craft flies, off the walls and floor.
const int kFlightX0 = 25, kFlightX1 = 615, kFlightY1 = 455;
const double kPi = 3.14159265358979;
const double kTurnSeen_rad = 0.5;
// The engine pushes 0.4 pixels per tick squared, at 30 ticks a second, along the craft's nose.
const double kThrust_px_per_s2 = 0.4 * 30 * 30;
// Sideways, that is the thrust times the cosine of the heading: a push is judged where that is a
// good part of the thrust, and seen where at least half of it shows.
const double kSidewaysShareJudged = 0.3;
const double kPushSeenShare = 0.5;
const double kEngineStart_s = 0.1; // a tick or two, for the game to see Up
const double kSampleGap_s = 0.3;
const int kAttempts = 4;
const int kNoseReach_px = 6; // the nose line is 5 pixels long, inside the hull of radius 10

// The floor and the walls, and what lies a little to each side of them, are the Linux build's.
void walls_and_floor_are_the_linux_builds(const Game &game) {
    const std::vector<Snapshot> reference =
        frames_in(reference_output(LANDER_REFERENCE, {}), game.width, game.height);
    ASSERT_EQ(reference.size(), 1u) << "the reference failed";
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    auto differing = [&](const Snapshot &s) {
        const Snapshot &r = reference[0];
        return pixels_differing(s, r, 0, kFloorY_px - kBand_px, game.width,
                                kFloorY_px + kBand_px + 1, kSixteenBitRounding) +
               pixels_differing(s, r, kLeftWallX_px - kBand_px, 0, kLeftWallX_px + kBand_px + 1,
                                game.height, kSixteenBitRounding) +
               pixels_differing(s, r, kRightWallX_px - kBand_px, 0, kRightWallX_px + kBand_px + 1,
                                game.height, kSixteenBitRounding);
    };
    const auto matched = testsupport::wait_for_picture(
        running.process, [&](const Snapshot &s) { return differing(s) == 0; }, kPictureDeadline_s);
    EXPECT_TRUE(matched) << differing(running.process.grab())
                         << " pixels of the walls and the floor differ from the Linux build's";
}

// The craft as the window shows it: the middle of its hull's white pixels, the heading of its
// nose line, and its lowest pixel.
struct Craft {
    bool seen = false;
    double x = 0, y = 0, heading = 0;
    int bottom = 0;
};

Craft craft_in(const Snapshot &s) {
    int x0 = s.width(), x1 = -1, y0 = s.height(), y1 = -1;
    auto white = [&](int x, int y) {
        const testsupport::Rgb c = s.at(x, y);
        return c.r > 200 && c.g > 200 && c.b > 200;
    };
    for (int y = 0; y < kFlightY1; ++y)
        for (int x = kFlightX0; x < kFlightX1; ++x)
            if (white(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    Craft craft;
    if (x1 < 0)
        return craft;
    craft.seen = true;
    craft.x = (x0 + x1) / 2.0;
    craft.y = (y0 + y1) / 2.0;
    craft.bottom = y1;
    double nose_x = 0, nose_y = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (white(x, y) && std::hypot(x - craft.x, y - craft.y) <= kNoseReach_px) {
                nose_x += x - craft.x;
                nose_y += y - craft.y;
            }
    craft.heading = std::atan2(nose_y, nose_x);
    return craft;
}

// An outcome message: red text across the window; the attempt has ended.
bool outcome_shown(const Snapshot &s) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (const testsupport::Rgb c = s.at(x, y); c.r > 200 && c.g < 60 && c.b < 60)
                return true;
    return false;
}

// The turn from one heading to another, in (-pi, pi].
double turn_between(double from, double to) {
    return std::remainder(to - from, 2 * kPi);
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The craft as the window shows it, and when it was seen; nothing once the attempt has ended.
struct Sighting {
    Craft craft;
    double at_s;
};

std::optional<Sighting> sight_craft(testsupport::GameProcess &process, Clock::time_point start) {
    const std::optional<Snapshot> s = testsupport::wait_for_picture(
        process, [](const Snapshot &s) { return outcome_shown(s) || craft_in(s).seen; },
        kPictureDeadline_s);
    if (!s || outcome_shown(*s))
        return std::nullopt;
    return Sighting{craft_in(*s), seconds_since(start)};
}

// Right, held, turns the craft clockwise from where it started; false when it does not, or
// when the attempt ends first.
bool turned_clockwise(testsupport::GameProcess &process, Clock::time_point start) {
    const std::optional<Sighting> first = sight_craft(process, start);
    if (!first)
        return false;
    process.key(XK_Right, true);
    const std::optional<Snapshot> turned = testsupport::wait_for_picture(
        process,
        [&](const Snapshot &s) {
            return outcome_shown(s) ||
                   turn_between(first->craft.heading, craft_in(s).heading) >= kTurnSeen_rad;
        },
        kPictureDeadline_s);
    process.key(XK_Right, false);
    return turned && !outcome_shown(*turned);
}

// The craft's sideways acceleration with Up held, and what the engine's thrust along its nose
// gives sideways, in pixels per second squared.
struct SidewaysPush {
    double seen, thrust;
};

// With Up held, the sideways push from three sightings kSampleGap_s apart; nothing when the
// attempt ends first. Nothing else pushes the craft sideways: gravity pulls it straight down.
std::optional<SidewaysPush> sideways_push_of_the_engine(testsupport::GameProcess &process,
                                                        Clock::time_point start) {
    process.key(XK_Up, true);
    testsupport::pause_for(kEngineStart_s);
    std::vector<Sighting> seen;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            testsupport::pause_for(kSampleGap_s);
        const std::optional<Sighting> sighting = sight_craft(process, start);
        if (!sighting)
            break;
        seen.push_back(*sighting);
    }
    process.key(XK_Up, false);
    if (seen.size() < 3)
        return std::nullopt;
    const Sighting &a = seen[0], &b = seen[1], &c = seen[2];
    const double speed_ab = (b.craft.x - a.craft.x) / (b.at_s - a.at_s);
    const double speed_bc = (c.craft.x - b.craft.x) / (c.at_s - b.at_s);
    return SidewaysPush{2 * (speed_bc - speed_ab) / (c.at_s - a.at_s),
                        kThrust_px_per_s2 * std::cos(b.craft.heading)};
}

// Right turns the craft clockwise; then Up fires the engine, which pushes the craft along its
// nose. An attempt that ends too soon (the craft falls to the floor in under two seconds), or
// whose craft points too near straight up or down to show a push sideways, is followed by
// another.
void turns_and_fires(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    testsupport::GameProcess &process = running.process;
    const Clock::time_point start = Clock::now();
    bool turned = false;
    std::optional<SidewaysPush> push;
    auto judged = [&] {
        return push && std::fabs(push->thrust) >= kSidewaysShareJudged * kThrust_px_per_s2;
    };
    for (int attempt = 0; attempt < kAttempts && !judged(); ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(testsupport::wait_for_picture(process, outcome_shown, kPictureDeadline_s));
            process.tap_key(XK_Return); // the next attempt
        }
        turned = turned_clockwise(process, start);
        if (turned)
            push = sideways_push_of_the_engine(process, start);
    }
    ASSERT_TRUE(turned) << "Right did not turn the craft clockwise";
    ASSERT_TRUE(judged()) << "every attempt ended before the engine's push could be seen";
    EXPECT_GE(push->seen / push->thrust, kPushSeenShare)
        << "Up did not push the craft along its nose: " << push->seen << " px/s² sideways, where "
        << push->thrust << " were due";
}

std::vector<Case> lander_cases() {
    std::vector<Case> cases = common_cases();
    cases.push_back({"WallsAndFloorAreTheLinuxBuilds", walls_and_floor_are_the_linux_builds});
    cases.push_back({"TurnsAndFires", turns_and_fires});
    return cases;
}

class Lander : public testing::TestWithParam<Case> {};

TEST_P(Lander, UnderWine) {
    GetParam().check(kLander);
}

INSTANTIATE_TEST_SUITE_P(Windows, Lander, testing::ValuesIn(lander_cases()), case_name);

} // namespace
} // namespace windows_tests
