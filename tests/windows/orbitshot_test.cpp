// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// orbitshot.exe under Wine: its table, and the run of its whole countdown apart.
#include "reference.h"
#include "steps.h"
#include "windows_game.h"

namespace windows_tests {
namespace {

using testsupport::Snapshot;

const int kGunX0 = 384, kGunY0 = 284, kGunX1 = 416, kGunY1 = 316; // the gun's 32-pixel picture
const int kCountdownX0 = 6, kCountdownY0 = 6, kCountdownX1 = 6 + 8 * 8, kCountdownY1 = 6 + 8;
// The countdown shows 59 for its first second: a moment in it.
const char *const kFirstSecond = "59.5";
const double kCountdown_s = 60.0;
const int kAimingSpots[][2] = {{600, 450}, {120, 100}, {700, 80}};

// What of the frame is compared with the Linux build's: the gun alone once the countdown has
// left its first second, the countdown's box too within it.
enum class Compared { Gun, GunAndCountdown };

// The gun's own pixels, aimed at the pointer, and the countdown's box in its first second where
// asked, are the Linux build's.
bool as_on_linux(testsupport::GameProcess &process, testsupport::Point pointer, const Game &game,
                 Compared compared) {
    const std::vector<Snapshot> reference =
        frames_in(reference_output(ORBITSHOT_REFERENCE, {std::to_string(pointer.x),
                                                         std::to_string(pointer.y), kFirstSecond}),
                  game.width, game.height);
    if (reference.size() != 2) {
        ADD_FAILURE() << "the reference failed";
        return false;
    }
    auto same = [&](const Snapshot &s) {
        return (compared == Compared::Gun ||
                pixels_differing(s, reference[0], kCountdownX0, kCountdownY0, kCountdownX1,
                                 kCountdownY1) == 0) &&
               pixels_differing(s, reference[1], kGunX0, kGunY0, kGunX1, kGunY1) == 0;
    };
    return testsupport::wait_for_picture(process, same, kPictureDeadline_s).has_value();
}

void gun_and_countdown_are_the_linux_builds(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    EXPECT_TRUE(
        as_on_linux(running.process, running.process.pointer(), game, Compared::GunAndCountdown))
        << "the gun or the countdown differs from the Linux build's";
}

// The gun turns to each spot the pointer moves to, while the countdown runs on.
void gun_follows_the_pointer(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s));
    running.process.move_pointer(game.width / 4, game.height / 4);
    for (const auto &spot : kAimingSpots) {
        running.process.move_pointer(spot[0], spot[1]);
        EXPECT_TRUE(as_on_linux(running.process, {spot[0], spot[1]}, game, Compared::Gun))
            << "the gun did not turn to (" << spot[0] << ", " << spot[1] << ")";
    }
}

std::vector<Case> orbitshot_cases() {
    std::vector<Case> cases = common_cases();
    cases.push_back({"GunAndCountdownAreTheLinuxBuilds", gun_and_countdown_are_the_linux_builds});
    cases.push_back({"GunFollowsThePointer", gun_follows_the_pointer});
    return cases;
}

class Orbitshot : public testing::TestWithParam<Case> {};

TEST_P(Orbitshot, UnderWine) {
    GetParam().check(kOrbitshot);
}

INSTANTIATE_TEST_SUITE_P(Windows, Orbitshot, testing::ValuesIn(orbitshot_cases()), case_name);

// Left alone, the countdown runs out and the program ends by itself with status 0.
TEST(OrbitshotCountdown, RunsOutAndEndsTheProgram) {
    RunningGame running(kOrbitshot);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    expect_ends_with_status_zero(running.process, kCountdown_s + kExitDeadline_s);
}

} // namespace
} // namespace windows_tests
