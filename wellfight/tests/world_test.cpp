// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"
#include "tick.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using WorldTest = ArenaTest;

bool whole(double v) {
    return v == std::floor(v);
}

TEST_F(WorldTest, PlayerStartsRedAndAtRestInTheTopLeftQuarter) {
    std::srand(1);
    build_world();
    const Ship &p = ships[PLAYER];
    EXPECT_TRUE(p.alive);
    EXPECT_EQ(p.x, 400);
    EXPECT_EQ(p.y, 300);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.vy, 0);
    EXPECT_EQ(p.mass, 1.0);
    EXPECT_EQ(p.colour, red());
    EXPECT_EQ(fire_timer, 30);
}

// Whatever the random sequence, every enemy and well lands within its ranges.
TEST_F(WorldTest, EnemiesAndWellsStayWithinTheirRangesForAnySequence) {
    for (unsigned seed : {1u, 2u, 7u, 424242u}) {
        SCOPED_TRACE(seed);
        SetUp();
        std::srand(seed);
        build_world();
        for (int i = 1; i < SHIP_COUNT; ++i) {
            const Ship &e = ships[i];
            EXPECT_TRUE(e.alive);
            EXPECT_TRUE(whole(e.x) && e.x >= 0 && e.x < 1600) << e.x;
            EXPECT_TRUE(whole(e.y) && e.y >= 0 && e.y < 1200) << e.y;
            EXPECT_EQ(e.vx, 0);
            EXPECT_EQ(e.vy, 0);
            EXPECT_EQ(e.mass, 0);
            for (int channel : {getr32(e.colour), getg32(e.colour), getb32(e.colour)})
                EXPECT_TRUE(channel >= 128 && channel <= 255) << channel;
        }
        for (const GravObj &w : objs) {
            EXPECT_TRUE(w.alive);
            EXPECT_TRUE(whole(w.mass) && w.mass >= 10 && w.mass <= 1009) << w.mass;
            EXPECT_EQ(w.radius, w.mass / 10);
            EXPECT_TRUE(whole(w.x) && w.x >= -800 && w.x < 800) << w.x;
            EXPECT_TRUE(whole(w.y) && w.y >= -600 && w.y < 600) << w.y;
        }
    }
}

// The draws come in a fixed order: five per enemy (x, y, then blue, green, red), then three
// per well (mass, x, y). rand() before any srand() gives the sequence of srand(1), the one every
// start of the program sees, so that sequence replayed by hand must give the program's world.
TEST_F(WorldTest, DrawsAreTakenInTheirFixedOrder) {
    std::srand(1);
    std::vector<int> r(7 * 5 + 16 * 3);
    for (int &v : r)
        v = std::rand();
    std::srand(1);
    build_world();
    size_t n = 0;
    for (int i = 1; i < SHIP_COUNT; ++i, n += 5) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ships[i].x, r[n] % 1600);
        EXPECT_EQ(ships[i].y, r[n + 1] % 1200);
        EXPECT_EQ(ships[i].colour,
                  makecol32(128 + r[n + 4] % 128, 128 + r[n + 3] % 128, 128 + r[n + 2] % 128));
    }
    for (int i = 0; i < WELL_COUNT; ++i, n += 3) {
        SCOPED_TRACE(i);
        EXPECT_EQ(objs[i].mass, 10 + r[n] % 1000);
        EXPECT_EQ(objs[i].x, r[n + 1] % 1600 - 800);
        EXPECT_EQ(objs[i].y, r[n + 2] % 1200 - 600);
    }
}

// The world of every start puts the player right beside a well: left alone, the ship falls in
// within half a second (15 ticks of 33 ms); steered away at once (Down and Left held), it is
// still flying a second later.
TEST_F(WorldTest, LeftAloneThePlayerFallsIntoAWellWithinHalfASecondUnlessSteeredAway) {
    const int kHalfSecond_ticks = 15, kOneSecond_ticks = 30;
    for (const bool steer : {false, true}) {
        SetUp();
        std::srand(1);
        build_world();
        key[KEY_DOWN] = key[KEY_LEFT] = steer;
        int lost_at = 0;
        for (int n = 1; n <= kOneSecond_ticks && !lost_at; ++n) {
            advance_world();
            if (!ships[PLAYER].alive)
                lost_at = n;
        }
        if (steer)
            EXPECT_EQ(lost_at, 0) << "steered away, the ship is lost after " << lost_at << " ticks";
        else
            EXPECT_TRUE(lost_at > 0 && lost_at <= kHalfSecond_ticks)
                << "left alone, the ship is lost after " << lost_at << " ticks (0: not at all)";
        TearDown();
    }
}

} // namespace
