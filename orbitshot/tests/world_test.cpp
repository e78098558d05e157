#include "fixture.h"

#include <iterator>

using WorldTest = Field;

TEST_F(WorldTest, SetUpBuildsPlanetsTargetAndGunInOrder) {
    // Four planets (x, y, radius each), then one target candidate (x, y).
    script({0, 0, 0, 32767, 32767, 30, 16384, 16384, 5, 8192, 24576, 31, 32767, 0});
    setUpWorld();
    EXPECT_EQ(drawsLeft(), 0u);
    ASSERT_EQ(world.size(), 6u);
    EXPECT_EQ(planetCount, 4);
    EXPECT_EQ(timeLeft, 60.0f);
    EXPECT_FALSE(quitGame);

    auto it = world.begin();
    for (int i = 0; i < 4; ++i, ++it)
        EXPECT_EQ(it->get(), planets[i]) << "planet " << i;
    EXPECT_EQ(it->get(), theTarget);
    EXPECT_NE(dynamic_cast<Gun *>(std::next(it)->get()), nullptr);

    EXPECT_EQ(planets[0]->x, 0);
    EXPECT_EQ(planets[0]->radius, 30);
    EXPECT_EQ(planets[1]->x, 800);
    EXPECT_EQ(planets[1]->y, 600);
    EXPECT_EQ(planets[1]->radius, 60);
    EXPECT_EQ(planets[3]->radius, 30);
    EXPECT_EQ(theTarget->x, 780);
    EXPECT_EQ(theTarget->y, 20);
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

// The countdown runs out in the second of three due ticks: the third still runs, and the pass
// ends with one last frame on the screen, showing the countdown at 0.
TEST_F(WorldTest, TheLastDrainRunsToItsEndAndOneFrameFollows) {
    addGun();
    addTarget(700, 500);
    timeLeft = 0.015f;
    ticks = 3;
    const int stale = makecol(90, 90, 90);
    clear_to_color(screen, stale);
    runPass();
    EXPECT_TRUE(quitGame);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(timeLeft, 0.015f - 3 * 0.01f);
    EXPECT_EQ(getpixel(screen, 100, 500), makecol(0, 0, 0)) << "the frame was copied";
    EXPECT_EQ(getpixel(screen, 700, 500), makecol(255, 255, 255)) << "the target's centre";
    BITMAP *expected = create_bitmap(SCREEN_W, 20);
    clear_to_color(expected, makecol(0, 0, 0));
    textout_ex(expected, font, "Time: 0", 6, 6, makecol(0, 200, 0), 0);
    for (int x = 6; x < 6 + 8 * 7; ++x)
        for (int y = 6; y < 14; ++y)
            ASSERT_EQ(getpixel(screen, x, y), getpixel(expected, x, y)) << x << "," << y;
    destroy_bitmap(expected);
}

TEST_F(WorldTest, EscapeEndsTheGameAfterTheTickRunsToItsEnd) {
    addTarget(100, 100);
    Shot *shot = addShot(700, 500, 100, 0);
    key[KEY_ESC] = 1;
    logicTick();
    EXPECT_TRUE(quitGame);
    EXPECT_EQ(shot->x, 701);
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
