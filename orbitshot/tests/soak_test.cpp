// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A long game of random hands: the pointer, the buttons and the keys change at random every tick,
// the ticks run in batches of one to three and a frame is drawn after every batch, as the main loop
// runs them (the batch's ticks run one by one, so that each can be looked at). The countdown is
// topped up so that a game never ends, and a new game is set up every so often. After every tick
// the world must hold its four planets, the gun, exactly one live target (theTarget, where no
// planet covers its centre, standing still until a shot hits it, and its successor at the front
// of the world) and nothing else but live shots in flight, never more of them than the gun can
// fire in a shot's lifetime.
//
// The run is seeded, the hands and the game's own random source alike: the seed is
// testsupport::kDefaultSoakSeed unless the environment variable SOAK_SEED holds another whole
// number, as in
//   SOAK_SEED=12345 ./orbitshot_logic_tests --gtest_filter='*Soak*'
// A failure names the seed and the tick, and the same seed plays the same run again, tick
// for tick.
#include "fixture.h"
#include "soak.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

namespace {

const long kSoakTicks = 100000;
const long kGameTicks = 10000; // a new world every so often: some put a planet over the gun
const double kTick_s = 0.01;   // 100 ticks a second, as on a display that reports no rate
const int kMaxTicksPerFrame = 3;
const float kRefillBelow_s = 5.0f; // the countdown is topped up when it falls under this
const float kFullTime_s = 60.0f;
const int kPlanets = 4;
const float kShotLifetime_s = 7.0f;
const float kMaxPower_px_per_s = 500.0f;
const float kFieldW_px = 800, kFieldH_px = 600;
const float kTargetMargin_px = 20;
const float kGunX_px = 400, kGunY_px = 300;
const float kHitBonus_s = 15.0f;
// A target's centre may lie on a planet's rim, not inside it; the game works the distance out
// in single precision, so a centre a hair's breadth inside the rim may pass for on it.
const double kRimSlack_px = 0.001;
// A shot needs a tick of pressing and a tick of letting go, so the gun fires at most every other
// tick; a little more covers the rounding of a shot's last moments.
const size_t kMostShots = static_cast<size_t>(kShotLifetime_s / kTick_s) / 2 + 2;
const size_t kMostObjects = kPlanets + 2 + kMostShots; // with the target and the gun

// The hands play in spells of a few seconds each, in one of three styles.
const int kShortestSpell_ticks = 300, kLongestSpell_ticks = 3000;
const int kAimingPercent = 50, kSprayingPercent = 25; // the rest of the spells flail
// Aiming: the pointer stays near the target, the left button is held long enough to charge.
const int kReaimPercent = 3;
const int kNearTarget_px = 30;   // how far a look at the target may miss it
const int kPointerJitter_px = 2; // a hand at rest still trembles
const int kShortestHold_ticks = 10, kLongestHold_ticks = 90;
const int kShortestRest_ticks = 5, kLongestRest_ticks = 40;
// Spraying: quick clicks of one to three ticks, the pointer sweeping about.
const int kLongestClick_ticks = 3;
const int kSweep_px = 25;
// Flailing: the pointer anywhere and any buttons, new every tick.
const int kPointerOnGunPercent = 1;
const int kKeyChangePercent = 5;

// The buttons a flailing hand may hold: often the left alone, sometimes with others, or none.
const int kButtonChoices[] = {0, 0, 1, 1, 1, 1, 2, 3, 4, 5, 7};
// Keys the orbit shooter does not use: held at random, they must change nothing. Escape ends the
// game and stays up.
const int kIdleKeys[] = {KEY_SPACE, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER};

// The game's random source for the soak: 0..32767, from its own seeded twister.
std::mt19937 &gameEngine() {
    static std::mt19937 engine;
    return engine;
}
int seededDraw() {
    const int kDropBits = 17; // 32 bits down to 15
    return static_cast<int>(gameEngine()() >> kDropBits);
}

int clampTo(int v, int low, int high) {
    return v < low ? low : v > high ? high : v;
}

// A player's hands, moved once a tick.
class Hands {
  public:
    explicit Hands(testsupport::Dice &dice) : dice_(dice) {}

    void move() {
        if (--spellLeft_ <= 0)
            startSpell();
        switch (style_) {
        case Style::aiming:
            aim();
            break;
        case Style::spraying:
            spray();
            break;
        case Style::flailing:
            flail();
            break;
        }
        for (int k : kIdleKeys)
            if (dice_.percent(kKeyChangePercent))
                key[k] = static_cast<char>(dice_.below(2));
    }

  private:
    enum class Style { aiming, spraying, flailing };

    void startSpell() {
        spellLeft_ = dice_.between(kShortestSpell_ticks, kLongestSpell_ticks);
        const int roll = dice_.below(100);
        style_ = roll < kAimingPercent                      ? Style::aiming
                 : roll < kAimingPercent + kSprayingPercent ? Style::spraying
                                                            : Style::flailing;
        buttonLeft_ = 0;
    }

    // A look at the target: the pointer lands near it.
    void lookAtTarget() {
        pointTo(static_cast<int>(theTarget->x) + dice_.between(-kNearTarget_px, kNearTarget_px),
                static_cast<int>(theTarget->y) + dice_.between(-kNearTarget_px, kNearTarget_px));
    }

    void aim() {
        if (dice_.percent(kReaimPercent))
            lookAtTarget();
        else
            nudge(kPointerJitter_px);
        if (--buttonLeft_ > 0)
            return;
        const bool press = mouse_b == 0;
        mouse_b = press ? 1 : 0;
        buttonLeft_ = press ? dice_.between(kShortestHold_ticks, kLongestHold_ticks)
                            : dice_.between(kShortestRest_ticks, kLongestRest_ticks);
    }

    void spray() {
        nudge(kSweep_px);
        if (--buttonLeft_ > 0)
            return;
        mouse_b = mouse_b == 0 ? 1 : 0;
        buttonLeft_ = dice_.between(1, kLongestClick_ticks);
    }

    void flail() {
        if (dice_.percent(kPointerOnGunPercent))
            pointTo(static_cast<int>(kGunX_px), static_cast<int>(kGunY_px));
        else
            pointTo(dice_.below(static_cast<int>(kFieldW_px)),
                    dice_.below(static_cast<int>(kFieldH_px)));
        mouse_b = kButtonChoices[dice_.below(sizeof kButtonChoices / sizeof kButtonChoices[0])];
    }

    void nudge(int reach) {
        pointTo(mouse_x + dice_.between(-reach, reach), mouse_y + dice_.between(-reach, reach));
    }

    // The library keeps the pointer inside the window.
    static void pointTo(int x, int y) {
        mouse_x = clampTo(x, 0, static_cast<int>(kFieldW_px) - 1);
        mouse_y = clampTo(y, 0, static_cast<int>(kFieldH_px) - 1);
    }

    testsupport::Dice &dice_;
    Style style_ = Style::aiming;
    int spellLeft_ = 0;
    int buttonLeft_ = 0;
};

bool finite(float v) {
    return std::isfinite(v);
}

double distance(const Thing *a, const Thing *b) {
    return std::hypot(static_cast<double>(a->x) - b->x, static_cast<double>(a->y) - b->y);
}

bool inField(float x, float y) {
    return x >= kTargetMargin_px && x <= kFieldW_px - kTargetMargin_px && y >= kTargetMargin_px &&
           y <= kFieldH_px - kTargetMargin_px;
}

// What must hold after every tick; the first thing that does not is reported.
::testing::AssertionResult worldIsWhole(const Gun *gun) {
    using ::testing::AssertionFailure;
    if (planetCount != kPlanets)
        return AssertionFailure() << "planetCount is " << planetCount;
    if (!theTarget || !theTarget->alive)
        return AssertionFailure() << "no live target";
    if (!inField(theTarget->x, theTarget->y))
        return AssertionFailure() << "the target stands at " << theTarget->x << "," << theTarget->y
                                  << ", outside the field";
    for (int i = 0; i < kPlanets; ++i)
        if (distance(theTarget, planets[i]) < planets[i]->radius - kRimSlack_px)
            return AssertionFailure() << "the target at " << theTarget->x << "," << theTarget->y
                                      << " has its centre in planet " << i;
    if (!finite(gun->angle) || !(gun->power >= 0 && gun->power <= kMaxPower_px_per_s))
        return AssertionFailure() << "the gun aims at " << gun->angle << " with charge "
                                  << gun->power;
    if (world.size() > kMostObjects)
        return AssertionFailure() << world.size() << " objects in play, more than the "
                                  << kMostObjects << " that can be";

    int targets = 0, guns = 0, planetsSeen[kPlanets] = {};
    for (const auto &thing : world) {
        const Thing *t = thing.get();
        if (t == theTarget) {
            ++targets;
            continue;
        }
        if (t == gun) {
            ++guns;
            continue;
        }
        int planet = 0;
        while (planet < kPlanets && t != planets[planet])
            ++planet;
        if (planet < kPlanets) {
            ++planetsSeen[planet];
            continue;
        }
        const Shot *shot = dynamic_cast<const Shot *>(t);
        if (!shot)
            return AssertionFailure()
                   << (dynamic_cast<const Target *>(t) ? "a second target" : "a stranger")
                   << " in play at " << t->x << "," << t->y;
        if (!shot->alive)
            return AssertionFailure()
                   << "a dead shot still in play at " << shot->x << "," << shot->y;
        if (!finite(shot->x) || !finite(shot->y) || !finite(shot->vx) || !finite(shot->vy))
            return AssertionFailure() << "a shot at " << shot->x << "," << shot->y << " flying at "
                                      << shot->vx << "," << shot->vy;
        if (!(shot->life >= 0 && shot->life <= kShotLifetime_s))
            return AssertionFailure() << "a shot in play with " << shot->life << " s to live";
    }
    if (targets != 1 || guns != 1)
        return AssertionFailure() << targets << " targets and " << guns << " guns in play";
    for (int i = 0; i < kPlanets; ++i)
        if (planetsSeen[i] != 1)
            return AssertionFailure()
                   << "planet " << i << " is in play " << planetsSeen[i] << " times";
    return ::testing::AssertionSuccess();
}

struct OrbitshotSoak : Field {};

TEST_F(OrbitshotSoak, RandomHandsKeepPlanetsGunOneTargetAndLiveShotsInPlay) {
    std::uint32_t seed = 0;
    ASSERT_TRUE(testsupport::soak_seed(seed));
    testsupport::Dice dice(seed);
    Hands hands(dice);
    std::seed_seq gameSeed{seed, 1u};
    gameEngine().seed(gameSeed);
    randomDraw = seededDraw;
    dt = kTick_s;

    long tick = 0, frames = 0, games = 0, hits = 0;
    size_t mostInPlay = 0;
    const Gun *gun = nullptr;
    while (tick < kSoakTicks) {
        if (tick >= games * kGameTicks) {
            clearWorld();
            setUpWorld();
            ++games;
            ASSERT_EQ(world.size(), static_cast<size_t>(kPlanets + 2));
            gun = dynamic_cast<const Gun *>(world.back().get());
            ASSERT_NE(gun, nullptr);
            ASSERT_TRUE(worldIsWhole(gun))
                << "seed " << seed << ", tick " << tick << ": the world of game " << games;
        }
        const int batch = dice.between(1, kMaxTicksPerFrame);
        for (int i = 0; i < batch; ++i) {
            hands.move();
            const float before = timeLeft;
            const Target *target = theTarget;
            const float targetX = theTarget->x, targetY = theTarget->y;
            logicTick();
            ++tick;
            ASSERT_TRUE(worldIsWhole(gun)) << "seed " << seed << ", tick " << tick;
            ASSERT_FALSE(quitGame) << "seed " << seed << ", tick " << tick
                                   << ": the game ended with " << timeLeft << " s left";
            const long hitsNow = std::lround((timeLeft - before + kTick_s) / kHitBonus_s);
            if (hitsNow == 0) {
                ASSERT_TRUE(theTarget == target && theTarget->x == targetX &&
                            theTarget->y == targetY)
                    << "seed " << seed << ", tick " << tick << ": the target at " << targetX << ","
                    << targetY << " moved or went without a hit";
            } else {
                ASSERT_EQ(world.front().get(), theTarget) << "seed " << seed << ", tick " << tick
                                                          << ": the new target is not at the front";
            }
            hits += hitsNow;
            if (world.size() > mostInPlay)
                mostInPlay = world.size();
            if (timeLeft < kRefillBelow_s)
                timeLeft = kFullTime_s;
        }
        drawFrame();
        ++frames;
    }
    std::cout << "seed " << seed << ": " << tick << " ticks, " << frames << " frames, " << games
              << " games, " << hits << " hits, at most " << mostInPlay << " objects in play\n";
    EXPECT_GT(hits, 0) << "seed " << seed << ": no shot ever hit, so no target was replaced";
}

} // namespace
