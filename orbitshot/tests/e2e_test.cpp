// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "game_process.h"
#include "orbitshot/tests/play.h"
#include "steps.h"
#include "virtual_display.h"

#include "keys.h"
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using orbitshot_play::kTimeText;
using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;
using testsupport::VirtualDisplay;

namespace {

const Rgb kPlanet{0, 0, 200}, kPlanetLight{20, 20, 230}, kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0}, kYellow{255, 255, 0}, kShotGlow{255, 255, 127};
// How long a check waits for what it looks for, by the clock. Several checks in a row on one game
// stay well within the minute that a game lasts.
const std::chrono::seconds kDeadline{10};
const double kPollEvery_s = 0.02;
const int kGunX = 400, kGunY = 300;
// The charge bar's row, 20 pixels above the gun, and the columns it can reach at full charge.
const int kBarY = 280, kBarLeft = 375, kBarRight = 425;
const int kBarSeen = 5; // red pixels: a charge of 40 or more

// A game in a real window on a display of its own, shown and ready for input.
struct RunningGame {
    VirtualDisplay display;
    GameProcess game{ORBITSHOT_PROGRAM, display.name()};

    // Waits for the window and for the first frame with the countdown on it.
    bool start() { return orbitshot_play::start(game); }

    // Grabs the window's rectangle at (x, y), w × h, until its pixels pass the test; false when
    // they never do before the deadline. The frame is copied to the window and the countdown
    // written over it one after the other, so any single grab may fall between the two.
    bool waitFor(int x, int y, int w, int h, const testsupport::PictureTest &test) {
        return testsupport::wait_for_picture(game, test, kDeadline.count(), {x, y, w, h})
            .has_value();
    }
    bool waitFor(const testsupport::PictureTest &test) { return waitFor(0, 0, 800, 600, test); }

    // Points at (px, py) until the barrel's pixel at (bx, by), 10 pixels out from the gun's
    // centre towards the pointer, turns white. The pointer comes to rest there as a hand brings
    // it, with a last step of a pixel: the library may take a lone jump of the pointer, the
    // first after start-up, as a move from somewhere else.
    bool aimAt(int px, int py, int bx, int by) {
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        while (std::chrono::steady_clock::now() < end) {
            game.move_pointer(px - 1, py);
            game.move_pointer(px, py);
            if (game.grab(bx, by, 1, 1).at(0, 0) == kWhite)
                return true;
            pause_for(kPollEvery_s);
        }
        return false;
    }

    // Red pixels on the charge bar's row.
    int barRed() { return game.grab(kBarLeft, kBarY, kBarRight - kBarLeft + 1, 1).count(kRed); }
};

} // namespace

TEST(OrbitshotEndToEnd, ShowsPlanetsTargetGunAndCountdown) {
    RunningGame run;
    ASSERT_TRUE(run.start()) << run.game.stderr_text();
    // Planets may overlap and hang past the edges, but four of them never all hide in a corner.
    EXPECT_TRUE(run.waitFor([](const Snapshot &s) {
        return s.count(kPlanet) + s.count(kPlanetLight) > 1000;
    })) << "the planets";
    EXPECT_TRUE(run.waitFor([](const Snapshot &s) {
        return s.count(kWhite) > 20 && s.count(kRed) > 20;
    })) << "the target";
    EXPECT_TRUE(run.waitFor(kGunX - 20, kGunY - 20, 40, 40, [](const Snapshot &s) {
        return s.count(kYellow) > 200;
    })) << "the gun in the middle";
    EXPECT_TRUE(run.waitFor(0, 0, 100, 20, [](const Snapshot &s) {
        return s.count(kTimeText) > 30;
    })) << "the countdown";
    EXPECT_TRUE(run.game.running());
}

TEST(OrbitshotEndToEnd, BarrelFollowsThePointer) {
    RunningGame run;
    ASSERT_TRUE(run.start()) << run.game.stderr_text();
    struct {
        int px, py, bx, by; // the pointer, and a point of the barrel 10 pixels out towards it
    } cases[] = {
        {700, 300, 410, 300}, {400, 580, 400, 310}, {100, 300, 390, 300}, {400, 20, 400, 290}};
    for (const auto &c : cases) {
        EXPECT_TRUE(run.aimAt(c.px, c.py, c.bx, c.by)) << "pointer at " << c.px << "," << c.py;
    }
}

TEST(OrbitshotEndToEnd, HoldingChargesTheBarAndReleasingFiresAShot) {
    // A planet may sit on the gun and swallow every shot at once; a new game gets a new field.
    bool seen = false;
    for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
        if (attempt > 0)
            pause_for(1.1); // the field is seeded with the time in seconds
        RunningGame run;
        ASSERT_TRUE(run.start()) << run.game.stderr_text();
        ASSERT_TRUE(run.aimAt(700, 300, kGunX + 10, kGunY))
            << "the gun does not aim at the pointer";
        const int redBefore = run.barRed(); // a target may stand there
        // Let go as soon as the bar shows: a slow shot stays long in the field to be seen.
        run.game.button(1, true);
        const bool charged =
            run.waitFor(kBarLeft, kBarY, kBarRight - kBarLeft + 1, 1,
                        [&](const Snapshot &s) { return s.count(kRed) >= redBefore + kBarSeen; });
        run.game.button(1, false);
        ASSERT_TRUE(charged) << "no charge bar above the gun";
        seen = run.waitFor([](const Snapshot &s) { return s.count(kShotGlow) > 0; });
        if (!seen)
            continue;
        EXPECT_TRUE(run.waitFor(kBarLeft, kBarY, kBarRight - kBarLeft + 1, 1,
                                [&](const Snapshot &s) { return s.count(kRed) <= redBefore; }))
            << "the bar stays after the release";
    }
    EXPECT_TRUE(seen) << "no shot was seen after the release";
}

TEST(OrbitshotEndToEnd, EscapeOrTheCloseButtonEndsTheGameWithStatusZero) {
    for (bool closeButton : {false, true}) {
        RunningGame run;
        ASSERT_TRUE(run.start()) << run.game.stderr_text();
        // Escape stays held until the game has ended, however long a loaded machine makes the
        // game take to read it.
        if (closeButton)
            run.game.close_window();
        else
            run.game.key(XK_Escape, true);
        auto result = run.game.wait_exit(kDeadline.count());
        if (!closeButton)
            run.game.key(XK_Escape, false);
        ASSERT_TRUE(result.has_value()) << "still running; close button: " << closeButton;
        EXPECT_TRUE(result->exited);
        EXPECT_EQ(result->status, 0) << run.game.stderr_text();
    }
}

// The countdown follows the clock, whatever the load: the library's timer makes up for late
// ticks, and the game runs every one of them. So a game cannot end early; how late it may end
// is left to a generous deadline.
TEST(OrbitshotEndToEnd, EndsByItselfWhenTheMinuteRunsOut) {
    RunningGame run;
    ASSERT_TRUE(run.start()) << run.game.stderr_text();
    auto result = run.game.wait_exit(90);
    ASSERT_TRUE(result.has_value()) << "still running after 90 s";
    EXPECT_TRUE(result->exited);
    EXPECT_EQ(result->status, 0) << run.game.stderr_text();
    EXPECT_GT(result->seconds, 55) << "the minute ran out early";
}

TEST(OrbitshotEndToEnd, FailsCleanlyWithoutADisplay) {
    GameProcess game(ORBITSHOT_PROGRAM, "");
    auto result = game.wait_exit(20);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_NE(result->status, 0);
    const std::string err = game.stderr_text();
    EXPECT_EQ(err.rfind("orbitshot: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}
