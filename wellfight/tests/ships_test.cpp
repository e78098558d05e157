// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"
#include "ships.h"
#include "shots.h"

#include <cmath>
#include <vector>

namespace {

using ShipsTest = ArenaTest;

// One row of the table: the arrow keys held down, and the player's velocity after one player_input
// from rest. Each arrow adds 0.2 along its own axis, so Left with Right gives exactly 0.
struct KeysCase {
    std::vector<int> held;
    double vx, vy;
};

TEST_F(ShipsTest, ArrowKeysChangeThePlayersVelocityEachOnItsOwn) {
    const KeysCase cases[] = {
        {{KEY_LEFT}, -0.2, 0},
        {{KEY_RIGHT}, 0.2, 0},
        {{KEY_UP}, 0, -0.2},
        {{KEY_DOWN}, 0, 0.2},
        {{KEY_LEFT, KEY_RIGHT}, -0.2 + 0.2, 0},
        {{KEY_RIGHT, KEY_DOWN}, 0.2, 0.2},
        {{}, 0, 0},
    };
    for (const KeysCase &c : cases) {
        // SetUp runs only once for the test by itself. Calling it again for each case lets go of
        // the keys the previous case held and empties the arena.
        SetUp();
        Ship &p = put_ship(PLAYER, 400, 300);
        p.alive = false; // the keys act on a lost ship's velocity too
        for (int k : c.held)
            key[k] = 1;
        player_input();
        // An exact comparison holds here because each expected value is 0 or a single 0.2 added to
        // 0, and -0.2 + 0.2 is exactly 0 in doubles.
        EXPECT_EQ(p.vx, c.vx) << c.held.size() << " keys";
        EXPECT_EQ(p.vy, c.vy) << c.held.size() << " keys";
    }
}

// The arena spans 0 to 1600 in x and 0 to 1200 in y. A ship moved strictly past an edge is put
// back 0.1 inside it, and its speed across that edge is reversed and cut to its whole part: at x =
// 3 with vx -3.7 it ends at x = 0.1 with vx 3, and at x = 0.5 with vx -0.6 it ends with vx 0.
struct EdgeCase {
    const char *what;
    double x, y, vx, vy;                 // before the pass
    double end_x, end_y, end_vx, end_vy; // after it
};

TEST_F(ShipsTest, PlayerBouncesOffTheEdgesKeepingTheWholePartOfItsSpeed) {
    const EdgeCase cases[] = {
        {"left, fast", 3, 500, -3.7, 0, 0.1, 500, 3, 0},
        {"left, slow: rests at the wall", 0.5, 500, -0.6, 0, 0.1, 500, 0, 0},
        {"top", 500, 1, 0, -2.9, 500, 0.1, 0, 2},
        {"right", 1599, 500, 2.5, 0, 1599.9, 500, -2, 0},
        {"right, slow: rests at the wall", 1599.5, 500, 0.6, 0, 1599.9, 500, 0, 0},
        {"bottom, slow: rests at the wall", 500, 1199.5, 0, 0.8, 500, 1199.9, 0, 0},
        {"bottom", 500, 1199, 0, 1.5, 500, 1199.9, 0, -1},
        {"top-left corner", 1, 1, -2.5, -4.25, 0.1, 0.1, 2, 4},
        {"exactly on x = 0", 1, 500, -1, 0, 0, 500, -1, 0},
        {"exactly on y = 0", 500, 1, 0, -1, 500, 0, 0, -1},
        {"exactly on x = 1600", 1599, 500, 1, 0, 1600, 500, 1, 0},
        {"exactly on y = 1200", 500, 1199, 0, 1, 500, 1200, 0, 1},
    };
    // A ship that lands exactly on an edge, as 1 - 1 = 0 does, is not outside: the last four rows
    // keep both its place and its velocity.
    for (const EdgeCase &c : cases) {
        SetUp();
        Ship &p = put_ship(PLAYER, c.x, c.y, c.vx, c.vy);
        ship_pass();
        EXPECT_TRUE(p.alive) << c.what;
        EXPECT_DOUBLE_EQ(p.x, c.end_x) << c.what;
        EXPECT_DOUBLE_EQ(p.y, c.end_y) << c.what;
        EXPECT_EQ(p.vx, c.end_vx) << c.what;
        EXPECT_EQ(p.vy, c.end_vy) << c.what;
        // A ship at rest against the wall points along +x, as at rest anywhere.
        EXPECT_EQ(std::signbit(p.vx), std::signbit(c.end_vx)) << c.what;
        EXPECT_EQ(std::signbit(p.vy), std::signbit(c.end_vy)) << c.what;
    }
}

// An enemy at (x, y) moving by (vx, vy) for one pass; stays tells whether it is still in play
// afterwards.
struct EnemyEdgeCase {
    double x, y, vx, vy;
    bool stays;
};

TEST_F(ShipsTest, EnemyIsLostOnlyWhenStrictlyOutsideTheArena) {
    const EnemyEdgeCase cases[] = {
        {0.5, 600, -1, 0, false},   {800, 0.5, 0, -1, false}, {1599.5, 600, 1, 0, false},
        {800, 1199.5, 0, 1, false}, {1, 600, -1, 0, true},    {800, 1, 0, -1, true},
        {1599, 600, 1, 0, true},    {800, 1199, 0, 1, true},
    };
    // The four lost rows end half a unit past an edge and the four kept rows end exactly on one,
    // so an enemy is lost only strictly outside, the same bound past which the player is put back.
    for (const EnemyEdgeCase &c : cases) {
        SetUp();
        put_ship(PLAYER, 800, 600);
        Ship &e = put_ship(1, c.x, c.y, c.vx, c.vy);
        ship_pass();
        EXPECT_EQ(e.alive, c.stays) << c.x << "," << c.y;
        EXPECT_EQ(e.x, c.x + c.vx) << "an enemy is never put back";
    }
}

// With the volley due (fire_timer 0), the enemy moves from 0.5 to -0.5 and is lost. In that same
// turn it still turns 0.01 towards the player and fires: the shot starts at -0.5 and, with the
// player straight to its right, flies at (3, 0).
TEST_F(ShipsTest, LostEnemyStillPursuesAndFiresInThatTurn) {
    put_ship(PLAYER, 400, 300);
    Ship &e = put_ship(1, 0.5, 300, -1, 0);
    fire_timer = 0;
    ship_pass();
    EXPECT_FALSE(e.alive);
    EXPECT_DOUBLE_EQ(e.vx, -1 + 0.01);
    ASSERT_TRUE(buls[0].alive);
    EXPECT_EQ(buls[0].owner, 1);
    EXPECT_EQ(buls[0].x, -0.5);
    EXPECT_DOUBLE_EQ(buls[0].vx, 3);

    ship_pass();
    EXPECT_EQ(e.x, -0.5) << "a lost ship no longer moves";
}

struct WellCase {
    const char *what;
    double well_x, well_y, mass;
};

// Each well pulls the player by mass × well mass × G / d² towards its centre, at any distance.
TEST_F(ShipsTest, WellsPullThePlayerWithNoRangeLimit) {
    const WellCase cases[] = {
        {"to the right", 500, 300, 100},
        {"below", 400, 500, 400},
        {"outside the arena", -700, -300, 1009},
        {"far away across the arena", 1600, 1200, 10},
    };
    // The player at 399, moving at 1, reaches x = 400 before the pull is taken. For the well to
    // the right, d = 100, d² = 10000 and f = 100 / 10000 = 0.01, so vx becomes 1.01. Wells outside
    // the arena or across it still pull, only more weakly.
    for (const WellCase &c : cases) {
        SetUp();
        Ship &p = put_ship(PLAYER, 399, 300, 1, 0);
        put_well(0, c.well_x, c.well_y, c.mass, 1);
        ship_pass();
        EXPECT_EQ(p.x, 400) << "the pull acts after the move: " << c.what;
        double dx = c.well_x - 400, dy = c.well_y - 300, d2 = dx * dx + dy * dy;
        double f = c.mass / d2;
        EXPECT_NEAR(p.vx, 1 + f * dx / std::sqrt(d2), 1e-12) << c.what;
        EXPECT_NEAR(p.vy, f * dy / std::sqrt(d2), 1e-12) << c.what;
        EXPECT_TRUE(p.alive) << c.what;
    }
}

struct RadiusCase {
    const char *what;
    double player_x, player_vx, well_x;
    bool survives;
};

// The well at (well_x, 300) has radius 10: the player dies only strictly inside it, measured
// after the move and after the arena's edges have put it back.
TEST_F(ShipsTest, PlayerDiesOnlyStrictlyInsideAWellsRadius) {
    // The well has radius 10 around (500, 300), so at 490 the distance is exactly 10 and the
    // player lives. In the last row the player moves from 0.5 to -0.5 and is put back to 0.1,
    // which is 10.1 from the well at -10, so it lives; measured before the put-back it would be
    // 9.5 away.
    const RadiusCase cases[] = {
        {"exactly at the radius", 490, 0, 500, true},
        {"a hair inside", 490.000001, 0, 500, false},
        {"right at the centre", 500, 0, 500, false},
        {"outside", 480, 0, 500, true},
        {"put back at 0.1, 10.1 from a well beyond the left edge", 0.5, -1, -10, true},
    };
    for (const RadiusCase &c : cases) {
        SetUp();
        Ship &p = put_ship(PLAYER, c.player_x, 300, c.player_vx, 0);
        put_well(3, c.well_x, 300, 100, 10);
        ship_pass();
        EXPECT_EQ(p.alive, c.survives) << c.what;
        // The centre row puts the player at distance 0 from the well, and its velocity must still
        // come out finite.
        EXPECT_TRUE(std::isfinite(p.vx) && std::isfinite(p.vy)) << c.what;
    }
}

TEST_F(ShipsTest, ShipAtAWellsCentreIsNotPulledByItButByTheOthers) {
    Ship &p = put_ship(PLAYER, 100, 100);
    Ship &e = put_ship(1, 200, 200);
    put_well(0, 100, 100, 500, 2);
    put_well(1, 200, 200, 500, 2);
    put_well(2, 100, 110, 100, 1); // 10 below the player
    // In the first pass the player sits at distance 0 from well 0 (radius 2), is pulled only by
    // wells 1 and 2, and is lost. Once lost it is pulled no more, so its velocity holds the pull
    // of one pass only.
    for (int tick = 0; tick < 3; ++tick)
        ship_pass();
    for (double v : {p.x, p.y, p.vx, p.vy, e.x, e.y, e.vx, e.vy})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_FALSE(p.alive);
    // Well 2 is 10 straight below, giving 100 / 100 = 1. Well 1 is 100√2 away, giving 500 / 20000
    // = 0.025, of which a share of 1/√2 points down.
    const double from_below = 100.0 / (10 * 10), from_enemys_well = 500.0 / (100 * 100 * 2);
    EXPECT_NEAR(p.vy, from_below + from_enemys_well / std::sqrt(2.0), 1e-12)
        << "pulled by the other wells only";
    // The enemy sits at the centre of well 1 and stays in play.
    EXPECT_TRUE(e.alive);
}

// The enemy moves from 490 to 492, which is 8 from the centre of a well with radius 100.9 and mass
// 1009. Its only change in velocity is the pursuit's 0.01 towards the player at x = 1000.
TEST_F(ShipsTest, EnemiesPassThroughWellsUnharmedAndUnbent) {
    put_ship(PLAYER, 1000, 300);
    Ship &e = put_ship(1, 490, 300, 2, 0);
    put_well(0, 500, 300, 1009, 100.9);
    ship_pass();
    EXPECT_TRUE(e.alive);
    EXPECT_DOUBLE_EQ(e.vx, 2.01) << "only the pursuit changed its velocity";
    EXPECT_EQ(e.vy, 0);
}

// The enemy starts at (500, 500) minus its velocity, so after its move it sits at (500, 500).
// end_vx and end_vy are its velocity after the pursuit and the speed cap.
struct PursuitCase {
    const char *what;
    double player_x, player_y, vx, vy; // enemy at (500, 500)
    double end_vx, end_vy;
    double tolerance;
    double player_vx = 0; // the player moves before the enemies in the pass
};

TEST_F(ShipsTest, EnemiesHomeInOnThePlayerUnderASpeedCapOfFive) {
    // 4 - 0.01 is picked so that adding the pursuit's 0.01 gives exactly 4.0, which makes (3, 4) a
    // speed of exactly 5.
    const double just_under_4 = 4.0 - 0.01;
    ASSERT_EQ(just_under_4 + 0.01, 4.0);
    // Rescaling (3, 4) to speed 5 would not give back exactly (3, 4): the cap must not touch it.
    const double b = std::atan2(4.0, 3.0);
    ASSERT_FALSE(5 * std::cos(b) == 3.0 && 5 * std::sin(b) == 4.0);
    // At rest with the player to the right, the enemy's velocity becomes (0.01, 0). At (5, 0) the
    // pursuit gives 5.01, which the cap cuts back to 5. In the last row the player moves from 100
    // to 900 first, so the enemy turns right rather than left. The row with the player above
    // allows 1e-15 in vx, which need not come out as exactly 0.
    const PursuitCase cases[] = {
        {"at rest, player to the right", 900, 500, 0, 0, 0.01, 0, 0},
        {"at rest, player above", 500, 100, 0, 0, 0, -0.01, 1e-15},
        {"over the cap along x", 900, 500, 5, 0, 5, 0, 0},
        {"at exactly 5 after the pursuit: left alone", 500, 900, 3, just_under_4, 3, 4, 0},
        {"towards where the player has just moved", 100, 500, 0, 0, 0.01, 0, 0, 800},
    };
    for (const PursuitCase &c : cases) {
        SetUp();
        put_ship(PLAYER, c.player_x, c.player_y, c.player_vx, 0);
        Ship &e = put_ship(1, 500 - c.vx, 500 - c.vy, c.vx, c.vy);
        ship_pass();
        EXPECT_NEAR(e.vx, c.end_vx, c.tolerance) << c.what;
        EXPECT_NEAR(e.vy, c.end_vy, c.tolerance) << c.what;
    }
}

TEST_F(ShipsTest, FastEnemyIsSlowedToFiveKeepingItsDirection) {
    put_ship(PLAYER, 500, 900);
    Ship &e = put_ship(1, 494, 492, 6, 8); // moves to straight above the player
    // After its move the enemy is at (500, 500), straight above the player. The pursuit makes its
    // velocity (6, 8.01), a speed of about 10, which the cap scales down to 5 along the same
    // heading.
    ship_pass();
    const double vy = 8 + 0.01;
    const double heading = std::atan2(vy, 6);
    EXPECT_NEAR(std::hypot(e.vx, e.vy), 5, 1e-12);
    EXPECT_NEAR(std::atan2(e.vy, e.vx), heading, 1e-12);
}

TEST_F(ShipsTest, EnemiesChaseThePlayersLastPlaceAfterItIsGone) {
    // The lost player keeps its place at 100 despite vx 3, and the enemy at 500 still turns 0.01
    // towards that spot, to the left.
    Ship &p = put_ship(PLAYER, 100, 500, 3, 0);
    p.alive = false;
    Ship &e = put_ship(1, 500, 500);
    ship_pass();
    EXPECT_EQ(p.x, 100) << "a lost player no longer moves";
    EXPECT_DOUBLE_EQ(e.vx, -0.01);
}

} // namespace
