// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A long evening of attempts by random hands: the arrow keys change at random every tick, the ticks
// run in batches of one to three with a frame after every batch, as the main loop runs them, and
// every outcome is answered as the player's key answers it (its message written over the last
// frame, then the next attempt). The hands fly three ways: flailing, steering for a gentle upright
// landing (now and then tipping the craft over just above the floor), and diving: turning the
// craft down, stepping over the floor and flying off. An attempt that has flown off for good is
// given up after one to three thousand ticks, as a player would, except one long dive that flies
// on far past where the craft can still be drawn.
//
// After every tick the craft must be sound (every field finite, radius 10), and the tick legal:
// an outcome only for a craft that stood in the matching contact band (a wall first, then the
// floor, judged on its fall speed before its attitude), before anything moved and with the due
// ticks left alone; no outcome only for a craft in no band, with one due tick taken. Every attempt
// must start as the game starts one. While the craft is out of the window, now and then a frame is
// read back from the window: it must show the instruction and the lines and nothing else.
//
// The run is seeded, the hands and the game's random starts alike: the seed is
// testsupport::kDefaultSoakSeed unless the environment variable SOAK_SEED holds another whole
// number, as in
//   SOAK_SEED=12345 ./lander_logic_tests --gtest_filter='*Soak*'
// A failure names the seed and the tick, and the same seed plays the same run again, tick
// for tick.
#include "allegro_env.h"
#include "flight.h"
#include "print.h"
#include "soak.h"

#include <allegro.h>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const long kSoakTicks = 100000;
const int kMaxTicksPerFrame = 3;
const int kShortestPatience_ticks = 1000, kLongestPatience_ticks = 3000;
const long kDiveAfter_ticks = 20000;   // the long dive starts once this many ticks have run
const long kFarOffFlight_ticks = 2000; // it flies on this long past the drawing limit
const long kLongestDive_ticks = 90000; // a long dive that never gets there is given up
const double kDrawLimit_px = 1 << 30;  // past this the craft is no longer drawn
const float kGone_px = 1e30f;          // a craft this far away is never drawn
const int kPictureCheckEvery = 16;     // frames out of the window between two looks at the screen
const int kRadius_px = 10;
// Where a centre touches a line: strictly inside these bands.
const double kLeftBand_px[] = {12, 28}, kRightBand_px[] = {612, 628}, kFloorBand_px[] = {452, 468};
const double kLandingSpeedLimit_px_per_tick = 6; // faster than this is too fast
const double kBorderline_rad = 1e-6;
const int kFloor_px = 460, kLeftWall_px = 20, kRightWall_px = 620;
const float kStartX_px = 320, kStartY_px = 10;
const double kAlmostHalfPi_rad = 1.570795; // the starting headings are measured from this
const double kPi = 3.141592653589793;
const double kUp_rad = -kPi / 2, kDown_rad = kPi / 2;

// The hands, in percent per tick.
const int kFlailChangePercent = 30; // a flailing hand changes each key this often
const int kSlipPercent = 8;         // a steering hand presses the wrong thing this often
const int kDiveSlipPercent = 2;
const int kIdleKeyChangePercent = 5;
// Of the ordinary attempts: steady ones, short dives that step over the floor and are given up
// like any flight gone for good; the rest flail.
const int kSteadyPercent = 40, kPlungePercent = 3;
// A steering hand: how far off its wanted heading it lets the craft turn, how hard it leans
// against sideways drift and against the distance from the middle, and the most it leans.
const double kHeadingSlack_rad = 0.05;
const double kLeanPerDrift_rad = 0.3;    // per pixel per tick
const double kLeanPerOffset_rad = 0.005; // per pixel from the middle
const double kMostLean_rad = 0.4;
const int kSlowestDescent_px_per_tick = 1, kFastestDescent_px_per_tick = 5;
const int kTipOverPercent = 30;      // of the steady attempts: tipped over near the floor
const float kTipOverFrom_px = 400;   // how low the craft is when the hand tips it over
const double kDiveHeadingSine = 0.8; // a diving hand fires once the nose points this far down
// Keys the lander does not use; Escape ends the game and stays up.
const int kIdleKeys[] = {KEY_DOWN, KEY_SPACE, KEY_ENTER};

double clamp_to(double v, double low, double high) {
    return v < low ? low : v > high ? high : v;
}

// The heading a from b, brought into -pi..pi.
double turn_from(double a, double b) {
    return std::remainder(a - b, 2 * kPi);
}

bool far_off(const dude &craft) {
    return std::fabs(craft.x) > kDrawLimit_px || std::fabs(craft.y) > kDrawLimit_px;
}

// Whether no part of the craft's picture can reach into the window: the hull is drawn round the
// centre truncated toward zero, and the nose stays inside the hull.
bool out_of_window(const dude &craft) {
    const double x = std::trunc(double(craft.x)), y = std::trunc(double(craft.y));
    return x + craft.size < 0 || x - craft.size >= SCREEN_W || y + craft.size < 0 ||
           y - craft.size >= SCREEN_H;
}

enum class style { flailing, steady, diving };

// A player's hands on the arrow keys, moved once a tick.
class Hands {
  public:
    explicit Hands(testsupport::Dice &dice) : dice_(dice) {}

    void start(style s) {
        style_ = s;
        descent_ = dice_.between(kSlowestDescent_px_per_tick, kFastestDescent_px_per_tick);
        tip_key_ = !dice_.percent(kTipOverPercent) ? 0 : dice_.percent(50) ? KEY_LEFT : KEY_RIGHT;
    }

    void move(const dude &craft) {
        switch (style_) {
        case style::flailing:
            for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP})
                if (dice_.percent(kFlailChangePercent))
                    key[k] = static_cast<char>(dice_.below(2));
            break;
        case style::steady: {
            const double lean =
                clamp_to(kLeanPerDrift_rad * craft.vx + kLeanPerOffset_rad * (craft.x - kStartX_px),
                         -kMostLean_rad, kMostLean_rad);
            steer(craft, kUp_rad - lean, craft.vy > descent_, kSlipPercent);
            if (tip_key_ && craft.y > kTipOverFrom_px) {
                key[KEY_LEFT] = tip_key_ == KEY_LEFT;
                key[KEY_RIGHT] = tip_key_ == KEY_RIGHT;
            }
            break;
        }
        case style::diving: {
            const double lean =
                clamp_to(kLeanPerDrift_rad * craft.vx + kLeanPerOffset_rad * (craft.x - kStartX_px),
                         -kMostLean_rad, kMostLean_rad);
            steer(craft, kDown_rad + lean, std::sin(double(craft.angle)) > kDiveHeadingSine,
                  kDiveSlipPercent);
            break;
        }
        }
        for (int k : kIdleKeys)
            if (dice_.percent(kIdleKeyChangePercent))
                key[k] = static_cast<char>(dice_.below(2));
    }

  private:
    // Turns towards the wanted heading and fires when asked, now and then getting it wrong.
    void steer(const dude &craft, double wanted, bool fire, int slip_percent) {
        const double off = turn_from(craft.angle, wanted);
        key[KEY_RIGHT] = off < -kHeadingSlack_rad;
        key[KEY_LEFT] = off > kHeadingSlack_rad;
        key[KEY_UP] = fire;
        for (int k : {KEY_LEFT, KEY_RIGHT, KEY_UP})
            if (dice_.percent(slip_percent))
                key[k] = !key[k];
    }

    testsupport::Dice &dice_;
    style style_ = style::flailing;
    int descent_ = kSlowestDescent_px_per_tick; // pixels per tick a steady hand lets it fall
    int tip_key_ = 0; // the arrow a steady hand holds near the floor, if it tips the craft over
};

// Whether a value lies strictly between two others.
bool between(double v, double low, double high) {
    return low < v && v < high;
}

// Whether the heading lies within acos(0.7), about 45.57 degrees, of straight up on either side;
// a heading too close to that limit to tell in float is called borderline.
enum class attitude { upright, tilted, borderline };

attitude attitude_of(float angle) {
    const double off_up = std::fabs(turn_from(angle, kUp_rad));
    const double limit = std::acos(0.7);
    if (std::fabs(off_up - limit) < kBorderline_rad)
        return attitude::borderline;
    return off_up < limit ? attitude::upright : attitude::tilted;
}

// Whether an outcome is the one a craft standing so calls for: a wall when its centre lies in
// either wall's band, else in the floor's band too fast above 6 pixels per tick, else upright
// enough or not; no outcome anywhere else.
bool called_for(const dude &craft, outcome ended) {
    if (between(craft.x, kLeftBand_px[0], kLeftBand_px[1]) ||
        between(craft.x, kRightBand_px[0], kRightBand_px[1]))
        return ended == outcome::wall;
    if (!between(craft.y, kFloorBand_px[0], kFloorBand_px[1]))
        return ended == outcome::none;
    if (craft.vy > kLandingSpeedLimit_px_per_tick)
        return ended == outcome::too_fast;
    switch (attitude_of(craft.angle)) {
    case attitude::upright:
        return ended == outcome::landed;
    case attitude::tilted:
        return ended == outcome::not_flat;
    case attitude::borderline:
        break;
    }
    return ended == outcome::landed || ended == outcome::not_flat;
}

std::string describe(const dude &c) {
    std::ostringstream out;
    out << "craft at " << c.x << "," << c.y << " moving " << c.vx << "," << c.vy << " heading "
        << c.angle << " radius " << c.size;
    return out.str();
}

::testing::AssertionResult sound(const dude &c) {
    if (std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.vx) && std::isfinite(c.vy) &&
        std::isfinite(c.angle) && c.size == kRadius_px)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(c);
}

bool same(const dude &a, const dude &b) {
    return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy && a.angle == b.angle &&
           a.size == b.size;
}

// What one tick may do to a craft that stood as before with so many ticks due.
::testing::AssertionResult legal_tick(const dude &before, int due, outcome ended, const dude &after,
                                      const arena &lines) {
    if (!called_for(before, ended))
        return ::testing::AssertionFailure()
               << "the tick gave " << ended << " for the " << describe(before) << " at floor "
               << lines.floor << " between walls " << lines.left_wall << " and "
               << lines.right_wall;
    if (ended != outcome::none && (!same(before, after) || logic_time != due))
        return ::testing::AssertionFailure()
               << ended << " moved the craft from " << describe(before) << " to " << describe(after)
               << " or took a due tick (" << due << " before, " << logic_time << " after)";
    if (ended == outcome::none && logic_time != due - 1)
        return ::testing::AssertionFailure()
               << "a flying tick left " << logic_time << " of " << due << " ticks due";
    return ::testing::AssertionSuccess();
}

bool starting_heading(float angle) {
    for (int tilt = 0; tilt < 3; ++tilt)
        if (angle == float(tilt - kAlmostHalfPi_rad - 1))
            return true;
    return false;
}

// An attempt starts at the top centre, still vertically, with one of the five drifts and one of
// the three headings, nothing due and the lines in their places.
::testing::AssertionResult fresh_attempt(const dude &c, const arena &lines) {
    if (c.x == kStartX_px && c.y == kStartY_px && c.vy == 0 && c.vx == std::trunc(c.vx) &&
        c.vx >= -2 && c.vx <= 2 && starting_heading(c.angle) && c.size == kRadius_px &&
        logic_time == 0 && lines.floor == kFloor_px && lines.left_wall == kLeftWall_px &&
        lines.right_wall == kRightWall_px)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a new attempt with the " << describe(c) << ", " << logic_time
           << " ticks due, floor at " << lines.floor << ", walls at " << lines.left_wall << " and "
           << lines.right_wall;
}

class LanderSoak : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::release_all_input();
        for (BITMAP **b : {&buffer, &empty_picture, &shown}) {
            *b = create_bitmap(SCREEN_W, SCREEN_H);
            ASSERT_NE(*b, nullptr);
            clear_to_color(*b, makecol(0, 0, 0));
        }
    }
    void TearDown() override {
        for (BITMAP *b : {buffer, empty_picture, shown})
            if (b)
                destroy_bitmap(b);
        testsupport::release_all_input();
    }

    // Keeps the frame of a craft far out of sight: the instruction and the lines alone.
    void take_empty_picture(const arena &lines) {
        dude gone;
        gone.x = kStartX_px;
        gone.y = kGone_px;
        gone.vx = gone.vy = gone.angle = 0;
        gone.size = kRadius_px;
        draw_frame(buffer, gone, lines);
        blit(screen, empty_picture, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    }

    // Whether the window shows the empty picture; the first row that differs if not.
    ::testing::AssertionResult window_shows_no_craft() {
        blit(screen, shown, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        const int bits_per_byte = 8;
        const size_t row_bytes =
            size_t(SCREEN_W) *
            size_t((bitmap_color_depth(shown) + bits_per_byte - 1) / bits_per_byte);
        for (int y = 0; y < SCREEN_H; ++y)
            if (std::memcmp(shown->line[y], empty_picture->line[y], row_bytes) != 0)
                return ::testing::AssertionFailure() << "row " << y << " of the window differs";
        return ::testing::AssertionSuccess();
    }

    BITMAP *buffer = nullptr;
    BITMAP *empty_picture = nullptr; // the frame with the craft out of sight
    BITMAP *shown = nullptr;         // the window, read back
};

TEST_F(LanderSoak, RandomHandsGetOnlyTheOutcomesTheCraftCallsFor) {
    std::uint32_t seed = 0;
    ASSERT_TRUE(testsupport::soak_seed(seed));
    testsupport::Dice dice(seed);
    Hands hands(dice);
    std::srand(seed);

    dude craft;
    arena lines = start_attempt(craft);
    take_empty_picture(lines);
    ASSERT_TRUE(fresh_attempt(craft, lines)) << "seed " << seed << ", the first attempt";
    hands.start(style::flailing);
    long ticks_run = 0, frames = 0, attempts = 1, given_up = 0, endings[5] = {};
    long attempt_ticks = 0, out_frames = 0, far_frames = 0;
    long patience = dice.between(kShortestPatience_ticks, kLongestPatience_ticks);
    bool long_dive = false, dived_far = false;
    long far_ticks = 0; // of the long dive

    // The next attempt, after an outcome or when the player gives up.
    auto next_attempt = [&] {
        lines = start_attempt(craft);
        ++attempts;
        attempt_ticks = 0;
        long_dive = !dived_far && ticks_run >= kDiveAfter_ticks;
        patience = long_dive ? kLongestDive_ticks
                             : dice.between(kShortestPatience_ticks, kLongestPatience_ticks);
        const int roll = dice.below(100);
        hands.start(long_dive                                ? style::diving
                    : roll < kSteadyPercent                  ? style::steady
                    : roll < kSteadyPercent + kPlungePercent ? style::diving
                                                             : style::flailing);
    };

    while (ticks_run < kSoakTicks) {
        logic_time = dice.between(1, kMaxTicksPerFrame);
        outcome ended = outcome::none;
        while (ended == outcome::none && logic_time > 0) {
            hands.move(craft);
            const dude before = craft;
            const int due = logic_time;
            ended = tick(craft, lines);
            ++ticks_run;
            ++attempt_ticks;
            ASSERT_TRUE(sound(craft)) << "seed " << seed << ", tick " << ticks_run;
            ASSERT_TRUE(legal_tick(before, due, ended, craft, lines))
                << "seed " << seed << ", tick " << ticks_run;
            far_ticks += long_dive && far_off(craft);
        }
        if (ended != outcome::none) {
            ++endings[static_cast<int>(ended)];
            write_outcome_message(outcome_message(ended));
            next_attempt();
            ASSERT_TRUE(fresh_attempt(craft, lines)) << "seed " << seed << ", tick " << ticks_run;
            continue;
        }
        draw_frame(buffer, craft, lines);
        ++frames;
        far_frames += far_off(craft);
        if (out_of_window(craft)) {
            ++out_frames;
            if (out_frames % kPictureCheckEvery == 0) {
                ASSERT_TRUE(window_shows_no_craft())
                    << "seed " << seed << ", tick " << ticks_run << ", the " << describe(craft)
                    << " out of the window";
            }
        }
        dived_far = dived_far || far_ticks >= kFarOffFlight_ticks;
        if (attempt_ticks >= patience || (long_dive && dived_far)) {
            ++given_up;
            next_attempt();
            ASSERT_TRUE(fresh_attempt(craft, lines)) << "seed " << seed << ", tick " << ticks_run;
        }
    }
    std::cout << "seed " << seed << ": " << ticks_run << " ticks, " << frames << " frames, "
              << attempts << " attempts: " << endings[int(outcome::wall)] << " walls, "
              << endings[int(outcome::too_fast)] << " too fast, " << endings[int(outcome::not_flat)]
              << " not upright, " << endings[int(outcome::landed)] << " landed, " << given_up
              << " given up; " << out_frames << " frames with the craft out of the window, "
              << far_frames << " of them past the drawing limit\n";
    for (outcome o : {outcome::wall, outcome::too_fast, outcome::not_flat, outcome::landed})
        EXPECT_GT(endings[static_cast<int>(o)], 0) << "seed " << seed << ": no " << o;
    EXPECT_GT(far_frames, 0) << "seed " << seed << ": the craft never flew past the drawing limit";
}

} // namespace
