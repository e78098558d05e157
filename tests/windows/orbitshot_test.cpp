// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// orbitshot.exe under Wine: its table, and the run of its whole countdown apart.
#include "reference.h"
#include "steps.h"
#include "windows_game.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace windows_tests {
namespace {

using testsupport::Snapshot;

const int kGunX0 = 384, kGunY0 = 284, kGunX1 = 416, kGunY1 = 316; // the gun's 32-pixel picture
const int kCountdownX0 = 6, kCountdownY0 = 6, kCountdownX1 = 6 + 8 * 8, kCountdownY1 = 6 + 8;
// The countdown shows 59 for its first second, and one less for each second after.
const int kFirstSecondShown = 59;
const double kCountdown_s = 60.0;
const int kAimingSpots[][2] = {{600, 450}, {120, 100}, {700, 80}};

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The Linux build's frames with the pointer at the spot and the countdown in the middle of the
// second that shows the number: the whole frame, then the gun alone; none when it failed.
std::vector<Snapshot> linux_frames(testsupport::Point pointer, int shown, const Game &game) {
    const std::string countdown = std::to_string(shown) + ".5";
    const std::vector<Snapshot> frames =
        frames_in(reference_output(ORBITSHOT_REFERENCE, {std::to_string(pointer.x),
                                                         std::to_string(pointer.y), countdown}),
                  game.width, game.height);
    if (frames.size() != 2)
        ADD_FAILURE() << "the reference failed at " << countdown << " s";
    return frames.size() == 2 ? frames : std::vector<Snapshot>{};
}

// The gun's own pixels, aimed at the pointer, are the Linux build's, and with a start time given,
// so is the countdown's box. A loaded machine may show the window only seconds into the game, so
// the countdown may read any number from 59 down to the one the time since the start allows (the
// game cannot have run longer); the Linux build's box is drawn for each as it becomes possible.
bool as_on_linux(testsupport::GameProcess &process, testsupport::Point pointer, const Game &game,
                 std::optional<double> started_s = std::nullopt) {
    const std::vector<Snapshot> first = linux_frames(pointer, kFirstSecondShown, game);
    if (first.empty())
        return false;
    std::map<int, Snapshot> countdowns{{kFirstSecondShown, first[0]}};
    auto countdown_as_on_linux = [&](const Snapshot &s) {
        const int elapsed = static_cast<int>(seconds_now() - *started_s);
        for (int shown = kFirstSecondShown; shown >= std::max(kFirstSecondShown - elapsed, 0);
             --shown) {
            if (!countdowns.count(shown)) {
                const std::vector<Snapshot> frames = linux_frames(pointer, shown, game);
                if (frames.empty())
                    return false;
                countdowns.emplace(shown, frames[0]);
            }
            if (pixels_differing(s, countdowns.at(shown), kCountdownX0, kCountdownY0, kCountdownX1,
                                 kCountdownY1) == 0)
                return true;
        }
        return false;
    };
    auto same = [&](const Snapshot &s) {
        return pixels_differing(s, first[1], kGunX0, kGunY0, kGunX1, kGunY1) == 0 &&
               (!started_s || countdown_as_on_linux(s));
    };
    return testsupport::wait_for_picture(process, same, kPictureDeadline_s).has_value();
}

void gun_and_countdown_are_the_linux_builds(const Game &game) {
    const double started_s = seconds_now();
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    EXPECT_TRUE(as_on_linux(running.process, running.process.pointer(), game, started_s))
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
        EXPECT_TRUE(as_on_linux(running.process, {spot[0], spot[1]}, game))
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
