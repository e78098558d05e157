#include "game_process.h"
#include "orbitshot/tests/play.h"
#include "virtual_display.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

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

// A game in a real window on a display of its own, shown and ready for input.
struct RunningGame {
    VirtualDisplay display;
    GameProcess game{ORBITSHOT_PROGRAM, display.name()};

    // Waits for the window and for the first frame with the countdown on it.
    bool start() { return orbitshot_play::start(game); }
    Snapshot grab() { return game.grab(); }
};

} // namespace

TEST(OrbitshotEndToEnd, ShowsPlanetsTargetGunAndCountdown) {
    RunningGame run;
    ASSERT_TRUE(run.start()) << run.game.stderr_text();
    const Snapshot shot = run.grab();
    EXPECT_GT(shot.count(kPlanet) + shot.count(kPlanetLight), 4 * 2000) << "four planets";
    EXPECT_GT(shot.count(kWhite), 20) << "the target";
    EXPECT_GT(shot.count(kRed), 20) << "the target";
    EXPECT_GT(shot.count(kYellow, 380, 280, 420, 320), 200) << "the gun in the middle";
    // The countdown is written over each copied frame, so a grab may fall between the two.
    int text = 0;
    for (int i = 0; i < 20 && text == 0; ++i)
        text = run.grab().count(kTimeText, 0, 0, 100, 20);
    EXPECT_GT(text, 30) << "the countdown";
    EXPECT_TRUE(run.game.running());
}

TEST(OrbitshotEndToEnd, BarrelFollowsThePointer) {
    RunningGame run;
    ASSERT_TRUE(run.start()) << run.game.stderr_text();
    struct {
        int px, py, bx, by;
    } cases[] = {
        {700, 300, 410, 300}, {400, 580, 400, 310}, {100, 300, 390, 300}, {400, 20, 400, 290}};
    for (const auto &c : cases) {
        run.game.move_pointer(c.px, c.py);
        pause_for(0.2);
        EXPECT_EQ(run.grab().at(c.bx, c.by), kWhite) << "pointer at " << c.px << "," << c.py;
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
        run.game.move_pointer(700, 300);
        pause_for(0.2);
        const int redBefore = run.grab().count(kRed, 370, 279, 431, 282);
        run.game.button(1, true);
        pause_for(0.5);
        const int redHeld = run.grab().count(kRed, 370, 279, 431, 282);
        EXPECT_GE(redHeld - redBefore, 30) << "the charge bar above the gun";
        run.game.button(1, false);
        for (int i = 0; i < 40 && !seen; ++i) {
            seen = run.grab().count(kShotGlow) > 0;
            pause_for(0.02);
        }
        EXPECT_EQ(run.grab().count(kRed, 370, 279, 431, 282), redBefore) << "the bar is gone";
    }
    EXPECT_TRUE(seen) << "no shot was seen after the release";
}

TEST(OrbitshotEndToEnd, EscapeOrTheCloseButtonEndsTheGameWithStatusZero) {
    for (bool closeButton : {false, true}) {
        RunningGame run;
        ASSERT_TRUE(run.start()) << run.game.stderr_text();
        if (closeButton)
            run.game.close_window();
        else
            run.game.tap_key(XK_Escape);
        auto result = run.game.wait_exit(10);
        ASSERT_TRUE(result.has_value()) << "still running; close button: " << closeButton;
        EXPECT_TRUE(result->exited);
        EXPECT_EQ(result->status, 0) << run.game.stderr_text();
    }
}

TEST(OrbitshotEndToEnd, EndsByItselfWhenTheMinuteRunsOut) {
    RunningGame run;
    ASSERT_TRUE(run.start()) << run.game.stderr_text();
    auto result = run.game.wait_exit(90);
    ASSERT_TRUE(result.has_value()) << "still running after 90 s";
    EXPECT_TRUE(result->exited);
    EXPECT_EQ(result->status, 0) << run.game.stderr_text();
    // A loose bound: the precise rate is measured by the rate script, not here.
    EXPECT_GT(result->seconds, 55);
    EXPECT_LT(result->seconds, 66);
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
