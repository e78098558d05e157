// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// lander.exe under Wine: its table.
#include "keys.h"
#include "reference.h"
#include "steps.h"
#include "windows_game.h"

#include <cmath>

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
const double kUp_rad = -kPi / 2; // the heading of a craft pointing straight up, on screen
const double kTurnSeen_rad = 0.5;
const double kUprightEnough_rad = 0.35;
const int kRiseSeen_px = 3;
const int kNoseReach_px = 6; // the nose line is 5 pixels long, inside the hull of radius 10
const double kPoll_s = 0.01;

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

// Right turns the craft clockwise; then, turned upright with Left or Right, Up fires the engine
// and the craft rises, which nothing else can make it do.
void turns_and_fires(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    testsupport::GameProcess &process = running.process;
    std::optional<Snapshot> first = testsupport::wait_for_picture(
        process, [](const Snapshot &s) { return craft_in(s).seen; }, kPictureDeadline_s);
    ASSERT_TRUE(first) << "no craft";
    const double start_heading = craft_in(*first).heading;

    process.key(XK_Right, true);
    const bool turned =
        testsupport::wait_for_picture(
            process,
            [&](const Snapshot &s) {
                return turn_between(start_heading, craft_in(s).heading) >= kTurnSeen_rad;
            },
            kPictureDeadline_s)
            .has_value();
    process.key(XK_Right, false);
    ASSERT_TRUE(turned) << "Right did not turn the craft clockwise";

    process.key(XK_Up, true);
    int lowest = 0;
    unsigned long turning = 0;
    bool ended = false; // a new attempt would start at the top: no rise of this one
    const bool rose = testsupport::wait_for_picture(
                          process,
                          [&](const Snapshot &s) {
                              if (outcome_shown(s))
                                  return ended = true;
                              const Craft craft = craft_in(s);
                              if (!craft.seen)
                                  return false;
                              const double off = turn_between(kUp_rad, craft.heading);
                              const unsigned long wanted = std::fabs(off) <= kUprightEnough_rad
                                                               ? 0
                                                               : (off > 0 ? XK_Left : XK_Right);
                              if (wanted != turning) {
                                  if (turning)
                                      process.key(turning, false);
                                  if (wanted)
                                      process.key(wanted, true);
                                  turning = wanted;
                              }
                              lowest = std::max(lowest, craft.bottom);
                              testsupport::pause_for(kPoll_s);
                              return craft.bottom <= lowest - kRiseSeen_px;
                          },
                          kPictureDeadline_s)
                          .has_value();
    if (turning)
        process.key(turning, false);
    process.key(XK_Up, false);
    EXPECT_TRUE(rose && !ended) << "Up did not lift the craft";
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
