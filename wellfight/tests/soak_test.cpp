// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A long fight of random hands: the arrow keys, Space, the pointer and the buttons change at random
// every tick. Every tick draws its frame into the buffer; the ticks run in batches of one to three,
// the last of each run by the main loop's pass, which copies its frame to the screen, and now and
// then a pass finds nothing due and copies the frame again. The world is built anew every few
// thousand ticks, and soon after the player's ship is lost, as a fresh start of the game.
//
// After every tick: no position or velocity of a ship, shot or well is NaN or infinite, the wells
// never change, every ship in play is inside the arena, every live shot has moves left and a ship
// that fired it, a ship out of play keeps its record as it was at the end of the tick in which it
// left play (a lost player's velocity follows the arrow keys alone), and the camera is a place.
//
// The run is seeded, the hands and every world built alike: the seed is
// testsupport::kDefaultSoakSeed unless the environment variable SOAK_SEED holds another whole
// number, as in
//   SOAK_SEED=12345 ./wellfight_logic_tests --gtest_filter='*Soak*'
// A failure names the seed and the tick, and the same seed plays the same run again, tick
// for tick.
#include "fixture.h"
#include "soak.h"
#include "tick.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace {

const long kSoakTicks = 100000;
const int kShortestWorld_ticks = 2000, kLongestWorld_ticks = 6000;
// A world goes on for a while after the player's ship is lost, then the game starts again.
const int kShortestAfterLoss_ticks = 100, kLongestAfterLoss_ticks = 1500;
const int kMostTicksPerFrame = 3;
const int kIdlePassPercent = 5; // passes that find no tick due and only copy the frame again
const double kThrust_units_per_tick2 = 0.2; // velocity change per tick an arrow key is held

// Chances, in percent per tick, that a hand changes what it holds.
const int kKeyChangePercent = 8;
const int kButtonChangePercent = 8;
const int kPointerJumpPercent = 5;
const int kPointerSweep_px = 20;
const int kButtonChoices[] = {0, 0, 0, 1, 1, 2, 3, 4, 5, 7};
// The game's keys, and two it does not use; Escape ends the game and stays up.
const int kHeldKeys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_ENTER, KEY_A};

int clamp_to(int v, int low, int high) {
    return v < low ? low : v > high ? high : v;
}

// One tick's worth of a player's hands: keys and buttons held for a while and then changed, the
// pointer sweeping about the window and now and then jumping.
void move_hands(testsupport::Dice &dice) {
    for (int k : kHeldKeys)
        if (dice.percent(kKeyChangePercent))
            key[k] = static_cast<char>(dice.below(2));
    if (dice.percent(kButtonChangePercent))
        mouse_b = kButtonChoices[dice.below(sizeof kButtonChoices / sizeof kButtonChoices[0])];
    if (dice.percent(kPointerJumpPercent)) {
        mouse_x = dice.below(SCREEN_W);
        mouse_y = dice.below(SCREEN_H);
    } else {
        mouse_x =
            clamp_to(mouse_x + dice.between(-kPointerSweep_px, kPointerSweep_px), 0, SCREEN_W - 1);
        mouse_y =
            clamp_to(mouse_y + dice.between(-kPointerSweep_px, kPointerSweep_px), 0, SCREEN_H - 1);
    }
}

bool finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

bool same_well(const GravObj &a, const GravObj &b) {
    return a.x == b.x && a.y == b.y && a.mass == b.mass && a.radius == b.radius &&
           a.alive == b.alive;
}

// The velocity a lost player's ship has after this tick's arrow keys, and nothing else.
void steer_lost_player(Ship &p) {
    if (key[KEY_LEFT])
        p.vx -= kThrust_units_per_tick2;
    if (key[KEY_RIGHT])
        p.vx += kThrust_units_per_tick2;
    if (key[KEY_UP])
        p.vy -= kThrust_units_per_tick2;
    if (key[KEY_DOWN])
        p.vy += kThrust_units_per_tick2;
}

// What the soak remembers of one world between ticks.
struct Record {
    GravObj wells[WELL_COUNT];
    Ship lost[SHIP_COUNT]; // each ship out of play, as it left play
    bool out[SHIP_COUNT] = {};
    int live_shots = 0; // after the last tick
};

// What must hold after every tick; the first thing that does not is reported. Ships that leave
// play in this tick are noted in the record.
::testing::AssertionResult world_holds(Record &r) {
    using ::testing::AssertionFailure;
    for (int i = 0; i < WELL_COUNT; ++i)
        if (!same_well(objs[i], r.wells[i]))
            return AssertionFailure()
                   << "well " << i << " changed: at " << objs[i].x << "," << objs[i].y << " mass "
                   << objs[i].mass << " radius " << objs[i].radius << " alive " << objs[i].alive;
    for (int i = 0; i < SHIP_COUNT; ++i) {
        const Ship &s = ships[i];
        if (!finite(s.x, s.y, s.vx, s.vy) || !std::isfinite(s.mass))
            return AssertionFailure()
                   << "ship " << i << " at " << s.x << "," << s.y << " flying at " << s.vx << ","
                   << s.vy << ", mass " << s.mass;
        if (s.alive && !(s.x >= 0 && s.x <= ARENA_W_UNITS && s.y >= 0 && s.y <= ARENA_H_UNITS))
            return AssertionFailure()
                   << "ship " << i << " in play outside the arena, at " << s.x << "," << s.y;
        if (!r.out[i]) {
            if (!s.alive) {
                r.out[i] = true;
                r.lost[i] = s;
            }
            continue;
        }
        Ship &was = r.lost[i];
        if (i == PLAYER)
            steer_lost_player(was);
        if (s.alive || s.x != was.x || s.y != was.y || s.vx != was.vx || s.vy != was.vy ||
            s.mass != was.mass || s.colour != was.colour)
            return AssertionFailure()
                   << "ship " << i << ", out of play, changed: at " << s.x << "," << s.y
                   << " flying at " << s.vx << "," << s.vy << " mass " << s.mass << " alive "
                   << s.alive << "; it left play at " << was.x << "," << was.y << " flying at "
                   << was.vx << "," << was.vy << " mass " << was.mass;
    }
    int live = 0;
    for (int i = 0; i < BULLET_COUNT; ++i) {
        const Bullet &b = buls[i];
        if (!finite(b.x, b.y, b.vx, b.vy))
            return AssertionFailure() << "shot " << i << " at " << b.x << "," << b.y
                                      << " flying at " << b.vx << "," << b.vy;
        if (!b.alive)
            continue;
        ++live;
        if (b.life < 1 || b.life > 20 || b.owner < 0 || b.owner >= SHIP_COUNT)
            return AssertionFailure() << "live shot " << i << " with " << b.life
                                      << " moves left, fired by " << b.owner;
    }
    if (live > BULLET_COUNT)
        return AssertionFailure() << live << " live shots";
    r.live_shots = live;
    if (!std::isfinite(camera_x) || !std::isfinite(camera_y))
        return AssertionFailure() << "the camera at " << camera_x << "," << camera_y;
    return ::testing::AssertionSuccess();
}

// The soak starts from the clean arena of the other tick-level tests.
class WellfightSoak : public ArenaTest {
  protected:
    // A fresh start of the game from its own seed, as the program starts it.
    void new_world(unsigned world_seed, Record &r) {
        ArenaTest::SetUp();
        std::srand(world_seed);
        build_world();
        camera_x = 0;
        camera_y = 0;
        r = Record{};
        for (int i = 0; i < WELL_COUNT; ++i)
            r.wells[i] = objs[i];
    }
};

TEST_F(WellfightSoak, RandomHandsKeepEveryRecordFiniteAndLostShipsStill) {
    std::uint32_t seed = 0;
    ASSERT_TRUE(testsupport::soak_seed(seed));
    testsupport::Dice dice(seed);
    Record record;

    long tick = 0, passes = 0, worlds = 0, next_world = 0, player_lost = 0, enemies_lost = 0;
    long player_flying = 0; // ticks
    int most_shots = 0;
    while (tick < kSoakTicks) {
        if (tick >= next_world) {
            for (int i = 0; i < SHIP_COUNT; ++i)
                (i == PLAYER ? player_lost : enemies_lost) += record.out[i];
            new_world(static_cast<unsigned>(dice.raw()), record);
            ++worlds;
            next_world = tick + dice.between(kShortestWorld_ticks, kLongestWorld_ticks);
            ASSERT_TRUE(world_holds(record)) << "seed " << seed << ", world " << worlds;
        }
        // A batch of ticks whose last frame reaches the screen: the ticks before it draw their
        // frames into the buffer, and the pass that runs the last one copies it.
        const int batch = dice.between(1, kMostTicksPerFrame);
        for (int i = 1; i <= batch; ++i) {
            move_hands(dice);
            if (i < batch) {
                run_tick();
            } else {
                logic = 1;
                ASSERT_TRUE(run_pass()) << "seed " << seed << ", tick " << tick + 1;
                ASSERT_EQ(logic, 0) << "seed " << seed << ", tick " << tick + 1;
                ++passes;
            }
            ++tick;
            const bool player_was_out = record.out[PLAYER];
            ASSERT_TRUE(world_holds(record)) << "seed " << seed << ", tick " << tick;
            if (record.out[PLAYER] && !player_was_out)
                next_world = std::min(next_world, tick + dice.between(kShortestAfterLoss_ticks,
                                                                      kLongestAfterLoss_ticks));
            player_flying += ships[PLAYER].alive;
            if (record.live_shots > most_shots)
                most_shots = record.live_shots;
        }
        if (dice.percent(kIdlePassPercent)) {
            move_hands(dice);
            ASSERT_TRUE(run_pass()) << "seed " << seed << ", after tick " << tick;
            ++passes;
        }
    }
    for (int i = 0; i < SHIP_COUNT; ++i)
        (i == PLAYER ? player_lost : enemies_lost) += record.out[i];
    std::cout << "seed " << seed << ": " << tick << " ticks, " << passes << " passes, " << worlds
              << " worlds, the player flying for " << player_flying << " ticks and lost in "
              << player_lost << ", " << enemies_lost << " enemies lost, at most " << most_shots
              << " shots in flight\n";
}

} // namespace
