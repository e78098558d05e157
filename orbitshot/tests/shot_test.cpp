// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"

using ShotTest = Field;

// The position moves by the old velocity, 300 + 100 * 0.01 = 301, before the pull changes vx; the
// far-off target keeps theTarget set without being hit.
TEST_F(ShotTest, MovesWithTheOldVelocityThenTakesThePull) {
    addTarget(50, 550);
    addPlanet(500, 300, 30);
    Shot *shot = addShot(300, 300, 100, 0);
    shot->update();
    EXPECT_FLOAT_EQ(shot->x, 301);
    EXPECT_FLOAT_EQ(shot->y, 300);
    // 30 * 130000 / 200^2 = 97.5 pixels per second per second, over 0.01 s.
    EXPECT_FLOAT_EQ(shot->vx, 100.975f);
    EXPECT_FLOAT_EQ(shot->vy, 0);
    EXPECT_FLOAT_EQ(shot->life, 6.99f);
    EXPECT_TRUE(shot->alive);
}

TEST_F(ShotTest, InsideAPlanetItDiesAfterThatPlanetsPullAndStillMoves) {
    addTarget(50, 550);
    addPlanet(300, 300, 30); // the shot is inside this one
    // This planet follows the killing one in planets, and vy stays 0, so no pull is added after
    // the planet the shot is inside.
    addPlanet(300, 100, 30); // would pull upwards
    Shot *shot = addShot(310, 300, 0, 0);
    shot->update();
    EXPECT_FALSE(shot->alive);
    // 30 * 130000 / 10^2 = 39000 towards -x over 0.01 s; nothing from the second planet.
    EXPECT_FLOAT_EQ(shot->vx, -390);
    EXPECT_FLOAT_EQ(shot->vy, 0);
    EXPECT_FLOAT_EQ(shot->life, 6.99f);
}

TEST_F(ShotTest, EnteringAPlanetKillsOnlyInTheNextUpdate) {
    addTarget(50, 550);
    addPlanet(300, 300, 30);
    // 269 + 500 * 0.01 = 274, which is 26 pixels from the centre: the first update still finds the
    // shot outside, and the second finds it inside.
    Shot *shot = addShot(269, 300, 500, 0); // outside, moves 5 pixels inside
    shot->update();
    EXPECT_TRUE(shot->alive);
    shot->update();
    EXPECT_FALSE(shot->alive);
}

struct AgeCase {
    float life; // before an update of a quarter second
    bool alive;
};

TEST_F(ShotTest, DiesOfAgeWhenLifeFallsBelowZero) {
    const AgeCase cases[] = {
        {0.5f, true},
        {0.25f, true}, // exactly zero left: it flies one more tick
        {0.125f, false},
    };
    for (const auto &c : cases) {
        SetUp();
        addTarget(50, 550);
        Shot *shot = addShot(700, 100, 0, 0);
        // dt is set after SetUp, which resets it; quarter seconds are exact in binary, so
        // EXPECT_EQ can compare life exactly.
        dt = 0.25;
        shot->life = c.life;
        shot->update();
        EXPECT_EQ(shot->life, c.life - 0.25f);
        EXPECT_EQ(shot->alive, c.alive) << "with " << c.life << " s to live";
        TearDown();
    }
}

struct HitCase {
    const char *what;
    float x, vx;
    bool scores;
};

TEST_F(ShotTest, HitsAreTestedOnThePositionAfterTheMove) {
    // With the target at 400 and radius 10, one tick of 0.01 s ends at 395 (5 away, a hit), 385
    // (15 away), 390 (exactly 10, outside) and 415 (past it). A hit adds 15 s to the countdown.
    const HitCase cases[] = {
        {"moves into the target", 385, 1000, true},
        {"moves out of the target", 395, -1000, false},
        {"edge at exactly the radius is outside", 380, 1000, false},
        {"jumps over the target", 385, 3000, false},
    };
    for (const auto &c : cases) {
        SetUp();
        Target *target = addTarget(400, 300);
        Shot *shot = addShot(c.x, 300, c.vx, 0);
        timeLeft = 20;
        shot->update();
        EXPECT_EQ(!target->alive, c.scores) << c.what;
        EXPECT_EQ(!shot->alive, c.scores) << c.what;
        EXPECT_FLOAT_EQ(timeLeft, c.scores ? 35 : 20) << c.what;
        TearDown();
    }
}

TEST_F(ShotTest, AShotDyingInAPlanetAsItEntersTheTargetStillScores) {
    addPlanet(400, 300, 30);
    Target *target = addTarget(410, 300);
    // 395 lies 5 from the planet's centre; the move ends at 405, 5 from the target, so the target
    // test still runs on the tick the shot dies.
    Shot *shot = addShot(395, 300, 1000, 0); // inside the planet, ends inside the target
    timeLeft = 20;
    shot->update();
    EXPECT_FALSE(shot->alive);
    EXPECT_FALSE(target->alive);
    EXPECT_FLOAT_EQ(timeLeft, 35);
}

TEST_F(ShotTest, TargetInsideIsStrictAndMarksItDead) {
    Target *target = addTarget(100, 100);
    EXPECT_FALSE(target->inside(110, 100));
    EXPECT_TRUE(target->alive);
    EXPECT_TRUE(target->inside(109.99f, 100));
    EXPECT_FALSE(target->alive);
    EXPECT_TRUE(target->inside(100, 100)); // a dead target answers as before
}

TEST_F(ShotTest, PlanetInsideIsStrict) {
    Planet *planet = addPlanet(100, 100, 30);
    // Points exactly 30 from the centre, across and up, count as outside.
    EXPECT_FALSE(planet->inside(130, 100));
    EXPECT_FALSE(planet->inside(100, 70));
    EXPECT_TRUE(planet->inside(129.99f, 100));
    EXPECT_TRUE(planet->inside(100, 100));
}
