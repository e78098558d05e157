// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// wellfight.exe under Wine: its table.
#include "reference.h"
#include "steps.h"
#include "windows_game.h"

#include <set>

namespace windows_tests {
namespace {

using testsupport::Snapshot;

// The frames the reference gives: the game's first 20 s, which a loaded machine's first look at
// the window falls in.
const int kReferenceTicks = 600;
const testsupport::Rgb kRed{255, 0, 0};
const int kRingRadius_px = 5;
const int kAimingSpots[][2] = {{150, 450}, {650, 120}, {80, 560}};
const double kRingDeadline_s = 5.0; // for one move of the pointer, before it is made again
const int kMoves = 3;

// The window's first frames, from its start with no key held and the pointer where it is, are
// those the Linux build's code draws in the world that the Windows rand() sequence builds.
void first_frame_is_the_linux_builds_of_the_windows_world(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    const testsupport::Point pointer = running.process.pointer();
    const std::vector<uint64_t> prints = fingerprints_in(reference_output(
        WELLFIGHT_REFERENCE, {"msvcrt", std::to_string(kReferenceTicks), std::to_string(pointer.x),
                              std::to_string(pointer.y)}));
    ASSERT_EQ(prints.size(), static_cast<size_t>(kReferenceTicks)) << "the reference failed";
    const std::set<uint64_t> expected(prints.begin(), prints.end());
    const auto matched = testsupport::wait_for_picture(
        running.process, [&](const Snapshot &s) { return expected.count(fingerprint(s)) > 0; },
        kPictureDeadline_s);
    if (!matched)
        running.process.grab().save_ppm("/tmp/wellfight-windows-first-frame.ppm");
    EXPECT_TRUE(matched) << "no frame of the window is one of the Linux build's first "
                         << kReferenceTicks << " (the last picture is in "
                         << "/tmp/wellfight-windows-first-frame.ppm)";
}

bool ring_at(const Snapshot &s, int x, int y) {
    for (auto [dx, dy] : {std::pair{kRingRadius_px, 0}, std::pair{-kRingRadius_px, 0},
                          std::pair{0, kRingRadius_px}, std::pair{0, -kRingRadius_px}})
        if (!(s.at(x + dx, y + dy) == kRed))
            return false;
    return true;
}

// The red ring follows the pointer to each spot.
void ring_follows_the_pointer(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s));
    running.process.move_pointer(game.width / 2, game.height / 2);
    for (const auto &spot : kAimingSpots) {
        const int x = spot[0], y = spot[1];
        bool shown = false;
        for (int move = 0; move < kMoves && !shown; ++move) {
            running.process.move_pointer(x, y);
            shown = testsupport::wait_for_picture(
                        running.process, [&](const Snapshot &s) { return ring_at(s, x, y); },
                        kRingDeadline_s)
                        .has_value();
        }
        EXPECT_TRUE(shown) << "no ring at (" << x << ", " << y << ")";
    }
}

std::vector<Case> wellfight_cases() {
    std::vector<Case> cases = common_cases();
    cases.push_back({"FirstFrameIsTheLinuxBuildsOfTheWindowsWorld",
                     first_frame_is_the_linux_builds_of_the_windows_world});
    cases.push_back({"RingFollowsThePointer", ring_follows_the_pointer});
    return cases;
}

class Wellfight : public testing::TestWithParam<Case> {};

TEST_P(Wellfight, UnderWine) {
    GetParam().check(kWellfight);
}

INSTANTIATE_TEST_SUITE_P(Windows, Wellfight, testing::ValuesIn(wellfight_cases()), case_name);

} // namespace
} // namespace windows_tests
