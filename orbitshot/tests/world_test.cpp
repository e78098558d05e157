// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"
#include "pause.h"
#include "stop_self.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iterator>
#include <string>
#include <thread>

using WorldTest = Field;

namespace {
// Writes down when the passes reach it: 'u' for each update, 'd' for each draw.
class Probe : public Thing {
  public:
    explicit Probe(std::string &log) : log_(log) {}
    void update() override { log_ += 'u'; }
    void draw() override { log_ += 'd'; }

  private:
    std::string &log_;
};
} // namespace

struct TimingCase {
    int refreshRate; // as the display reports it; 0 for none
    int rate;
    double dt;
    long period; // 1193181 / rate, in whole timer units
};

TEST_F(WorldTest, TheTickPaceFollowsTheDisplaysRateOrAHundredWithoutOne) {
    const TimingCase cases[] = {
        {0, 100, 0.01, 11931},
        {60, 60, 1.0 / 60, 19886},
        {75, 75, 1.0 / 75, 15909},
    };
    for (const auto &c : cases) {
        const TickTiming timing = tickTiming(c.refreshRate);
        EXPECT_EQ(timing.rate, c.rate) << "display at " << c.refreshRate;
        EXPECT_EQ(timing.dt, c.dt) << "display at " << c.refreshRate;
        EXPECT_EQ(timing.period, c.period) << "display at " << c.refreshRate;
    }
}

TEST_F(WorldTest, SetUpBuildsPlanetsTargetAndGunInOrder) {
    // Four planets (x, y, radius each), then one target candidate (x, y).
    script({0, 0, 0, 32767, 0, 30, 16384, 16384, 5, 8192, 24576, 31, 0, 32767});
    ticks = 7; // counted while the game started up: dropped
    quitGame = true;
    setUpWorld();
    EXPECT_EQ(drawsLeft(), 0u);
    ASSERT_EQ(world.size(), 6u);
    EXPECT_EQ(planetCount, 4);
    EXPECT_EQ(timeLeft, 60.0f);
    EXPECT_FALSE(quitGame);
    EXPECT_EQ(ticks, 0);

    auto it = world.begin();
    for (int i = 0; i < 4; ++i, ++it)
        EXPECT_EQ(it->get(), planets[i]) << "planet " << i;
    EXPECT_EQ(it->get(), theTarget);
    const Gun *gun = dynamic_cast<Gun *>(std::next(it)->get());
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->x, 400);
    EXPECT_EQ(gun->y, 300);

    EXPECT_EQ(planets[0]->x, 0);
    EXPECT_EQ(planets[0]->radius, 30);
    EXPECT_EQ(planets[1]->x, 800);
    EXPECT_EQ(planets[1]->y, 0);
    EXPECT_EQ(planets[1]->radius, 60);
    EXPECT_EQ(planets[3]->radius, 30);
    EXPECT_EQ(theTarget->x, 20);
    EXPECT_EQ(theTarget->y, 580);
    EXPECT_EQ(theTarget->radius, 10);
}

// The first candidate lands on (20, 20), the second on (780, 580).
struct PlacementCase {
    float planetX;
    float expectedX, expectedY;
};

TEST_F(WorldTest, PlacementRedrawsBothCoordinatesWhileACentreIsStrictlyInsideAPlanet) {
    const PlacementCase cases[] = {
        {50.0f, 20, 20},    // exactly on the rim: placed
        {49.99f, 780, 580}, // a hundredth inside: dropped, both coordinates drawn anew
    };
    for (const auto &c : cases) {
        clearWorld();
        addPlanet(c.planetX, 20, 30);
        script({0, 0, 32767, 32767});
        std::unique_ptr<Target> target = placeTarget();
        EXPECT_EQ(target->x, c.expectedX) << "planet at x " << c.planetX;
        EXPECT_EQ(target->y, c.expectedY) << "planet at x " << c.planetX;
        EXPECT_EQ(theTarget, target.get());
        EXPECT_TRUE(target->alive);
        clearScript();
    }
}

struct CountdownCase {
    float start;
    int ticksRun;
    float end;
    bool over;
};

TEST_F(WorldTest, CountdownEndsAtTheFirstTickStrictlyBelowZero) {
    const CountdownCase cases[] = {
        {0.5f, 1, 0.25f, false},
        {0.25f, 1, 0.0f, false}, // zero itself still plays
        {0.25f, 2, -0.25f, true},
    };
    addTarget(100, 100);
    for (const auto &c : cases) {
        dt = 0.25;
        timeLeft = c.start;
        quitGame = false;
        for (int i = 0; i < c.ticksRun; ++i)
            logicTick();
        EXPECT_EQ(timeLeft, c.end);
        EXPECT_EQ(quitGame, c.over) << "from " << c.start << " after " << c.ticksRun;
    }
}

TEST_F(WorldTest, DrainRunsEveryDueTickEvenAfterTheGameIsOver) {
    addTarget(100, 100);
    Shot *shot = addShot(700, 500, 100, 0);
    dt = 0.25;
    timeLeft = 0.25f;
    ticks = 3;
    drainTicks();
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(quitGame);
    EXPECT_EQ(timeLeft, -0.5f);
    EXPECT_EQ(shot->x, 775); // three moves of 25 pixels
}

std::atomic<int> ticksHandedOver{0};

// The tick timer's callback, as the game's start-up puts it in, and a count of its calls.
void countTick() {
    desktop::count_tick(ticks);
    ++ticksHandedOver;
}

// Ctrl+Z in the terminal and fg: the library's timer counts the stopped second as due ticks and
// hands them over at once on continue, here only well after the main loop has taken the
// continue. The passes wait for them and drop them, so the countdown leaves the stopped time
// out, while ticks that are late for any other reason still run (the test above).
TEST_F(WorldTest, PassesAfterAStopAndContinueRunNoneOfTheStoppedTicks) {
    const double kStop_s = 1.0;
    const int kTimerStart_ms = 100; // for the timer's thread to start counting
    addTarget(100, 100);
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(testsupport::delay_stopped_ticks(), 0);
    ASSERT_EQ(install_int_ex(countTick, BPS_TO_TIMER(1 / kDt)), 0);
    desktop::drop_stopped_time();
    rest(kTimerStart_ms);
    const int before = ticksHandedOver;
    const int allowed = testsupport::stop_and_run_passes(kStop_s, kDt, runPass);
    const int handedOver = ticksHandedOver - before;
    remove_int(countTick);
    testsupport::stop_delaying_stopped_ticks();
    remove_timer();
    EXPECT_GE(handedOver, kStop_s / kDt) << "the timer did not hand the stopped time's ticks over";
    EXPECT_LE(std::lround((60 - timeLeft) / kDt), allowed) << "ticks of the stopped time ran";
}

struct PassCase {
    const char *what;
    int due; // ticks due when the pass begins
    float timeLeft;
    bool escape, closeButton;
    const char *log; // the probe's updates and draws
    bool over;
};

// A pass runs every due tick, whatever ends the game meanwhile, and then draws one frame.
TEST_F(WorldTest, APassRunsEveryDueTickThenDrawsOneFrame) {
    const PassCase cases[] = {
        {"three ticks due", 3, 60, false, false, "uuud", false},
        {"the time runs out in the second tick", 3, 0.015f, false, false, "uuud", true},
        {"Escape held", 2, 60, true, false, "uud", true},
        {"the close button", 2, 60, false, true, "uud", true},
    };
    for (const auto &c : cases) {
        SetUp();
        std::string log;
        addTarget(700, 500);
        add(std::make_unique<Probe>(log));
        timeLeft = c.timeLeft;
        key[KEY_ESC] = c.escape;
        windowClosed = c.closeButton;
        ticks = c.due;
        runPass();
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(quitGame, c.over) << c.what;
        EXPECT_EQ(ticks, 0) << c.what;
        TearDown();
    }
}

// Without a due tick a pass draws nothing: it waits until the timer brings one.
TEST_F(WorldTest, APassWaitsForATickBeforeItDraws) {
    std::string log;
    addTarget(700, 500);
    add(std::make_unique<Probe>(log));
    std::thread timer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++ticks;
    });
    runPass();
    timer.join();
    EXPECT_EQ(log, "ud");
}

// The countdown runs out in the second of three due ticks: the third still runs, and the pass
// ends with one last frame on the screen, showing the world after the third tick and the
// countdown at 0.
TEST_F(WorldTest, TheLastDrainRunsToItsEndAndOneFrameFollows) {
    addGun();
    addTarget(700, 500);
    addShot(100, 400, 1000, 0); // 10 pixels a tick
    timeLeft = 0.015f;
    ticks = 3;
    const int stale = makecol(90, 90, 90);
    clear_to_color(screen, stale);
    clear_to_color(buffer, stale);
    runPass();
    EXPECT_TRUE(quitGame);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(timeLeft, 0.015f - 3 * 0.01f);
    EXPECT_EQ(getpixel(screen, 100, 500), makecol(0, 0, 0)) << "the frame was cleared and copied";
    EXPECT_EQ(getpixel(screen, 700, 500), makecol(255, 255, 255)) << "the target's centre";
    EXPECT_EQ(getpixel(screen, 130, 400), makecol(255, 255, 255)) << "the shot after three ticks";
    EXPECT_EQ(getpixel(screen, 120, 400), makecol(0, 0, 0)) << "nothing of the shot before";
    BITMAP *expected = create_bitmap(SCREEN_W, 20);
    clear_to_color(expected, makecol(0, 0, 0));
    textout_ex(expected, font, "Time: 0", 6, 6, makecol(0, 200, 0), 0);
    for (int x = 6; x < 6 + 8 * 7; ++x)
        for (int y = 6; y < 14; ++y)
            ASSERT_EQ(getpixel(screen, x, y), getpixel(expected, x, y)) << x << "," << y;
    destroy_bitmap(expected);
}

struct QuitCase {
    const char *what;
    bool escape, closeButton;
    bool over;
};

TEST_F(WorldTest, EscapeOrTheCloseButtonEndsTheGameAfterTheTickRunsToItsEnd) {
    const QuitCase cases[] = {
        {"nothing", false, false, false},
        {"Escape held", true, false, true},
        {"the close button", false, true, true},
    };
    for (const auto &c : cases) {
        SetUp();
        addTarget(100, 100);
        Shot *shot = addShot(700, 500, 100, 0);
        key[KEY_ESC] = c.escape;
        windowClosed = c.closeButton;
        logicTick();
        EXPECT_EQ(quitGame, c.over) << c.what;
        EXPECT_EQ(shot->x, 701) << c.what;
        TearDown();
    }
}

TEST_F(WorldTest, TwoHitsInOneTickScoreTwiceAndBringOneTargetAtTheFront) {
    addGun();
    addTarget(400, 100);
    addShot(390, 100, 1000, 0); // ends the tick at the target's centre
    addShot(400, 90, 0, 1000);
    timeLeft = 10;
    script({0, 0}); // the replacement comes up at (20, 20)
    logicTick();

    EXPECT_FLOAT_EQ(timeLeft, 10 - 0.01f + 30);
    EXPECT_EQ(countInWorld<Target>(), 1);
    EXPECT_EQ(countInWorld<Shot>(), 0);
    EXPECT_EQ(world.front().get(), theTarget);
    EXPECT_EQ(theTarget->x, 20);
    EXPECT_EQ(theTarget->y, 20);
    EXPECT_TRUE(theTarget->alive);
}

TEST_F(WorldTest, AHitAsTheTimeRunsOutStillScoresButTheGameEnds) {
    addTarget(400, 100);
    addShot(390, 100, 1000, 0);
    timeLeft = 0.005f;
    script({0, 0});
    logicTick();
    EXPECT_TRUE(quitGame);
    EXPECT_FLOAT_EQ(timeLeft, 0.005f - 0.01f + 15);
}
