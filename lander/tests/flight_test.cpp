// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "allegro_env.h"
#include "answering_player.h"
#include "flight.h"
#include "pause.h"
#include "print.h"
#include "stop_self.h"
#include "text_reference.h"

#include <allegro.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const float kUp = -1.570795f;
// An outcome screen ignores keys for 400 ms; the library's sleep may round a little short.
const double kKeysIgnored_s = 0.39;

class Flight : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::release_all_input();
        lines = start_attempt(craft);
        craft.vx = 0;
        craft.angle = kUp;
    }
    void TearDown() override { testsupport::release_all_input(); }

    // Runs ticks until one ends the attempt; how many ran, the last one included.
    int ticks_until_contact(int limit, outcome &ended) {
        for (int n = 1; n <= limit; ++n) {
            logic_time = 1;
            ended = tick(craft, lines);
            if (ended != outcome::none)
                return n;
        }
        return 0;
    }

    dude craft;
    arena lines{};
};

// How a tick changes the craft's fall with no key held.
const double kGravity_px_per_tick2 = 0.3;

std::atomic<int> ticks_handed_over{0};

// The tick timer's callback, as the game's start-up puts it in, and a count of its calls.
void count_tick() {
    desktop::count_tick(logic_time);
    ticks_handed_over += 1;
}

// Ctrl+Z in the terminal and fg: the library's timer counts the stopped second as due ticks and
// hands them over at once on continue, here only well after the main loop has taken the
// continue. The passes wait for them and drop them: from the continue on, no more ticks run
// than real time allows, while ticks that are late for any other reason still run.
TEST_F(Flight, PassesAfterAStopAndContinueRunNoneOfTheStoppedTicks) {
    const double kStop_s = 1.0;
    const int kTimerStart_ms = 100; // for the timer's thread to start counting
    BITMAP *buffer = create_bitmap(SCREEN_W, SCREEN_H);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(testsupport::delay_stopped_ticks(), 0);
    ASSERT_EQ(install_int_ex(count_tick, BPS_TO_TIMER(kTicksPerSecond)), 0);
    desktop::drop_stopped_time();
    rest(kTimerStart_ms);
    const float vy = craft.vy;
    const int before = ticks_handed_over;
    bool went_on = true;
    const int allowed = testsupport::stop_and_run_passes(kStop_s, 1.0 / kTicksPerSecond, [&] {
        went_on = run_pass(buffer, craft, lines) && went_on;
    });
    const int handed_over = ticks_handed_over - before;
    remove_int(count_tick);
    testsupport::stop_delaying_stopped_ticks();
    remove_timer();
    destroy_bitmap(buffer);
    EXPECT_TRUE(went_on);
    EXPECT_GE(handed_over, kTicksPerSecond * kStop_s)
        << "the timer did not hand the stopped time's ticks over";
    EXPECT_LE(std::lround((craft.vy - vy) / kGravity_px_per_tick2), allowed)
        << "ticks of the stopped time ran";
}

TEST_F(Flight, AttemptStartsAtTheTopWithNoTicksPending) {
    logic_time = 17;
    craft.y = 300;
    lines = start_attempt(craft);
    EXPECT_EQ(logic_time, 0);
    EXPECT_EQ(craft.y, 10.0f);
    EXPECT_EQ(lines.floor, 460);
    EXPECT_EQ(lines.left_wall, 20);
    EXPECT_EQ(lines.right_wall, 620);
}

struct ContactCase {
    float x, y;
    outcome expected;
};

void PrintTo(const ContactCase &c, std::ostream *out) {
    *out << "(" << c.x << ", " << c.y << ") -> " << c.expected;
}

class Contact : public Flight, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Contact, BandsAreSixteenPixelsWideAndStrict) {
    const ContactCase c = GetParam();
    craft.x = c.x;
    craft.y = c.y;
    craft.vy = 0;
    logic_time = 3;
    const dude before = craft;
    EXPECT_EQ(tick(craft, lines), c.expected) << "at " << c.x << "," << c.y;
    if (c.expected != outcome::none) {
        EXPECT_EQ(craft.x, before.x) << "a contact ends the tick before anything moves";
        EXPECT_EQ(craft.y, before.y);
        EXPECT_EQ(craft.vy, before.vy);
    } else {
        EXPECT_EQ(logic_time, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Contact,
    ::testing::Values(
        // Left wall at x = 20: contact strictly between 12 and 28.
        ContactCase{12.0f, 200, outcome::none}, ContactCase{12.01f, 200, outcome::wall},
        ContactCase{20.0f, 200, outcome::wall}, ContactCase{27.99f, 200, outcome::wall},
        ContactCase{28.0f, 200, outcome::none},
        // Right wall at x = 620: strictly between 612 and 628.
        ContactCase{612.0f, 200, outcome::none}, ContactCase{612.01f, 200, outcome::wall},
        ContactCase{627.99f, 200, outcome::wall}, ContactCase{628.0f, 200, outcome::none},
        // Floor at y = 460: strictly between 452 and 468, judged (upright and still: landed).
        ContactCase{320, 452.0f, outcome::none}, ContactCase{320, 452.01f, outcome::landed},
        ContactCase{320, 467.99f, outcome::landed}, ContactCase{320, 468.0f, outcome::none},
        // The lines cross the whole window and beyond: each test looks at one axis only.
        ContactCase{20, -5000, outcome::wall}, ContactCase{620, 5000, outcome::wall},
        ContactCase{-5000, 460, outcome::landed}, ContactCase{5000, 460, outcome::landed},
        // Where a wall band meets the floor band, the wall wins.
        ContactCase{20, 460, outcome::wall}, ContactCase{620, 460, outcome::wall}));

struct JudgementCase {
    float vy, angle;
    outcome expected;
};

void PrintTo(const JudgementCase &c, std::ostream *out) {
    *out << "vy " << c.vy << ", angle " << c.angle << " -> " << c.expected;
}

class Judgement : public Flight, public ::testing::WithParamInterface<JudgementCase> {};

TEST_P(Judgement, SpeedFirstThenAttitude) {
    const JudgementCase c = GetParam();
    craft.vy = c.vy;
    craft.angle = c.angle;
    craft.vx = 50; // sideways speed never matters
    EXPECT_EQ(judge_landing(craft), c.expected);
    craft.x = 320;
    craft.y = 460;
    EXPECT_EQ(tick(craft, lines), c.expected) << "the same on a floor contact in a tick";
}

const float kHalfPi = 1.5707963f;
// Just inside and just outside the upright limit, acos(0.7) = 0.7954 rad either side of up.
INSTANTIATE_TEST_SUITE_P(
    Table, Judgement,
    ::testing::Values(JudgementCase{6.0f, kUp, outcome::landed},
                      JudgementCase{6.0001f, kUp, outcome::too_fast},
                      JudgementCase{-4.0f, kUp, outcome::landed},
                      JudgementCase{0.0f, -kHalfPi - 0.79f, outcome::landed},
                      JudgementCase{0.0f, -kHalfPi + 0.79f, outcome::landed},
                      JudgementCase{0.0f, -kHalfPi - 0.80f, outcome::not_flat},
                      JudgementCase{0.0f, -kHalfPi + 0.80f, outcome::not_flat},
                      JudgementCase{6.0f, 0.0f, outcome::not_flat},
                      JudgementCase{-1.0f, kHalfPi, outcome::not_flat},
                      // The heading is never wrapped: a full turn later it is up again.
                      JudgementCase{2.0f, kUp + 2 * 3.1415927f, outcome::landed},
                      JudgementCase{6.5f, 0.0f, outcome::too_fast},
                      JudgementCase{16.2f, -2.570795f, outcome::too_fast}));

TEST_F(Flight, FreeFallReachesTheFloorBandAtTheFiftyFifthTickTooFast) {
    for (float drift : {-2.0f, 0.0f, 2.0f})
        for (float tilt : {-2.570795f, kUp, -0.570795f}) {
            lines = start_attempt(craft);
            craft.vx = drift;
            craft.angle = tilt;
            outcome ended = outcome::none;
            EXPECT_EQ(ticks_until_contact(200, ended), 55) << drift << " " << tilt;
            EXPECT_EQ(ended, outcome::too_fast);
            EXPECT_NEAR(craft.y, 455.5, 0.01);
            EXPECT_NEAR(craft.vy, 16.2, 0.01);
            EXPECT_FLOAT_EQ(craft.x, 320 + 54 * drift);
        }
}

TEST_F(Flight, EachTickSteersThenThrustsThenFallsThenMoves) {
    craft.x = 100;
    craft.y = 100;
    craft.angle = 0;
    craft.vx = 1;
    craft.vy = 2;
    key[KEY_RIGHT] = 1;
    key[KEY_UP] = 1;
    logic_time = 5;
    ASSERT_EQ(tick(craft, lines), outcome::none);
    const float angle = float(0 + 0.1);
    const float vx = float(1 + 0.4 * std::cos(double(angle)));
    const float vy = float(float(2 + 0.4 * std::sin(double(angle))) + 0.3);
    EXPECT_EQ(craft.angle, angle);
    EXPECT_EQ(craft.vx, vx);
    EXPECT_EQ(craft.vy, vy);
    EXPECT_EQ(craft.x, float(100.0 + vx));
    EXPECT_EQ(craft.y, float(100.0 + vy));
    EXPECT_EQ(logic_time, 4);
}

struct SteerCase {
    bool left, right;
    double turn;
};

void PrintTo(const SteerCase &c, std::ostream *out) {
    *out << (c.left ? "left " : "") << (c.right ? "right " : "")
         << (c.left || c.right ? "" : "no arrow ") << "turns " << c.turn;
}

class Steering : public Flight, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, ArrowsTurnByATenthOfARadian) {
    craft.x = 300;
    craft.y = 200;
    craft.angle = 1.0f;
    key[KEY_LEFT] = GetParam().left;
    key[KEY_RIGHT] = GetParam().right;
    tick(craft, lines);
    EXPECT_NEAR(craft.angle, 1.0 + GetParam().turn, 1e-6);
    EXPECT_EQ(craft.vx, 0.0f) << "turning alone does not push";
}

INSTANTIATE_TEST_SUITE_P(Keys, Steering,
                         ::testing::Values(SteerCase{false, false, 0}, SteerCase{false, true, 0.1},
                                           SteerCase{true, false, -0.1}, SteerCase{true, true, 0}));

TEST_F(Flight, ThrustFacingUpSlowsTheFallAndThenClimbs) {
    craft.vy = 3;
    craft.y = 200;
    key[KEY_UP] = 1;
    float lowest = craft.y;
    for (int n = 1; n <= 60; ++n) {
        ASSERT_EQ(tick(craft, lines), outcome::none);
        EXPECT_NEAR(craft.vy, 3 - 0.1 * n, 1e-4);
        lowest = std::max(lowest, craft.y);
    }
    EXPECT_LT(craft.y, 200.0f) << "the craft climbed back above its start";
    EXPECT_LT(lowest, 452.0f);
    EXPECT_NEAR(craft.vx, 0.0f, 1e-4) << "facing up pushes straight up";
}

TEST_F(Flight, ACraftSteppingOverABandFliesOn) {
    craft.x = 320;
    craft.y = 440;
    craft.vy = 30; // 440 -> 470.3: the floor band is stepped over
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(tick(craft, lines), outcome::none) << "tick " << n;
    EXPECT_GT(craft.y, 3000.0f) << "nothing stops it below the window";

    lines = start_attempt(craft);
    craft.x = 30;
    craft.y = 100;
    craft.vx = -20; // 30 -> 10: the left wall band is stepped over
    for (int n = 0; n < 10; ++n)
        ASSERT_EQ(tick(craft, lines), outcome::none) << "tick " << n;
    EXPECT_LT(craft.x, -150.0f);
}

TEST_F(Flight, ContactIsSeenOnlyAtTheStartOfTheNextTick) {
    craft.x = 320;
    craft.y = 448;
    craft.vy = 5; // 448 -> 453.3, landing at 5.3
    EXPECT_EQ(tick(craft, lines), outcome::none) << "the move into the band is not a contact yet";
    EXPECT_GT(craft.y, 452.0f);
    EXPECT_EQ(tick(craft, lines), outcome::landed);
}

// Frames: read back from the window.
class Frame : public Flight {};

TEST_F(Frame, ShowsInstructionCraftFloorAndWallsThenClearsTheBuffer) {
    BITMAP *buffer = create_bitmap(640, 480);
    clear_to_color(buffer, makecol(0, 0, 0));
    putpixel(buffer, 300, 300, makecol(0, 0, 255)); // a leftover a frame does not clear first
    craft.x = 320;
    craft.y = 100;
    draw_frame(buffer, craft, lines);
    const int white = makecol(255, 255, 255), green = makecol(0, 255, 0);

    // The instruction line in green at (20, 20), crossed by the left wall drawn after it.
    BITMAP *expected = create_bitmap(640, 480);
    clear_to_color(expected, makecol(0, 0, 0));
    draw_text_reference(expected, "Try to land your spaceship facing up, and gently!", 20, 20,
                        green);
    vline(expected, 20, 0, 479, white);
    vline(expected, 620, 0, 479, white);
    int bad_x = 0, bad_y = 0;
    EXPECT_TRUE(screen_rows_match(expected, 0, 90, bad_x, bad_y))
        << "differs at " << bad_x << "," << bad_y;
    destroy_bitmap(expected);
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(getpixel(screen, x, 460), white) << "floor at x " << x;
    for (int y = 0; y < 480; ++y) {
        if (y >= 20 && y < 28)
            continue; // the instruction crosses the left wall
        ASSERT_EQ(getpixel(screen, 20, y), white) << "left wall at y " << y;
        ASSERT_EQ(getpixel(screen, 620, y), white) << "right wall at y " << y;
    }
    EXPECT_EQ(getpixel(screen, 320, 90), white) << "top of the hull";
    EXPECT_EQ(getpixel(screen, 320, 95), white) << "nose";
    EXPECT_EQ(getpixel(screen, 300, 300), makecol(0, 0, 255));
    EXPECT_EQ(getpixel(screen, 19, 300), makecol(0, 0, 0));

    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(getpixel(buffer, x, y), makecol(0, 0, 0))
                << "buffer left dirty at " << x << "," << y;
    destroy_bitmap(buffer);
}

TEST_F(Frame, TheCraftIsDrawnOverTheInstruction) {
    BITMAP *buffer = create_bitmap(640, 480);
    clear_to_color(buffer, makecol(0, 0, 0));
    craft.x = 100;
    craft.y = 24; // the hull crosses the instruction's letters
    draw_frame(buffer, craft, lines);
    const int white = makecol(255, 255, 255), green = makecol(0, 255, 0);
    BITMAP *hull = create_bitmap(640, 480), *letters = create_bitmap(640, 480);
    clear_to_color(hull, makecol(0, 0, 0));
    clear_to_color(letters, makecol(0, 0, 0));
    craft.draw(hull);
    draw_text_reference(letters, "Try to land your spaceship facing up, and gently!", 20, 20,
                        green);
    int crossings = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 85; x < 116; ++x)
            if (getpixel(hull, x, y) == white) {
                crossings += getpixel(letters, x, y) == green;
                EXPECT_EQ(getpixel(screen, x, y), white) << "hull at " << x << "," << y;
            }
    EXPECT_GT(crossings, 0) << "the hull should cross the letters";
    for (BITMAP *b : {buffer, hull, letters})
        destroy_bitmap(b);
}

// One pass of the main loop, as the game runs it, with the window read back after it.
class Pass : public Flight {
  protected:
    void SetUp() override {
        Flight::SetUp();
        buffer = create_bitmap(640, 480);
        clear_to_color(buffer, makecol(0, 0, 0));
        clear_to_color(screen, grey); // what the window showed before the pass
    }
    void TearDown() override {
        destroy_bitmap(buffer);
        window_closed = false;
        Flight::TearDown();
    }

    const int grey = makecol(80, 80, 80), white = makecol(255, 255, 255);
    BITMAP *buffer = nullptr;
};

struct PassCase {
    const char *name;
    bool escape, closed;
    int due;
    bool goes_on;  // the pass returns true: the game runs on
    int ticks_run; // due ticks the pass runs
    bool frame;    // the pass ends with a frame
};

void PrintTo(const PassCase &c, std::ostream *out) {
    *out << c.name;
}

class PassShape : public Pass, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassShape, EscapeFirstThenEveryDueTickThenOneFrame) {
    const PassCase c = GetParam();
    craft.x = 320;
    craft.y = 100;
    craft.vy = 10;
    key[KEY_ESC] = c.escape;
    window_closed = c.closed;
    logic_time = c.due;
    EXPECT_EQ(run_pass(buffer, craft, lines), c.goes_on);
    EXPECT_EQ(logic_time, c.due - c.ticks_run);
    // Each tick adds 0.3 to the fall speed, then moves the craft by it.
    double vy = 10, y = 100;
    for (int n = 0; n < c.ticks_run; ++n) {
        vy += 0.3;
        y += vy;
    }
    EXPECT_NEAR(craft.y, y, 1e-3);
    if (!c.frame) {
        EXPECT_EQ(getpixel(screen, 0, 460), grey) << "no frame was drawn";
        return;
    }
    EXPECT_EQ(getpixel(screen, 0, 460), white) << "the frame's floor";
    EXPECT_EQ(getpixel(screen, 320, int(y) - 10), white)
        << "the frame shows the hull where the ticks left the craft";
    if (c.ticks_run > 0) {
        EXPECT_EQ(getpixel(screen, 320, 90), makecol(0, 0, 0)) << "not where it was before";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, PassShape,
    ::testing::Values(PassCase{"three ticks due", false, false, 3, true, 3, true},
                      PassCase{"no tick due draws the picture again", false, false, 0, true, 0,
                               true},
                      PassCase{"Escape before the ticks", true, false, 3, false, 0, false},
                      PassCase{"close button before the ticks", false, true, 3, false, 0, false}));

TEST_F(Pass, EscapeDuringABacklogEndsTheGameAfterItsTicksAndFrame) {
    craft.y = 100;
    logic_time = 4;
    ASSERT_TRUE(run_pass(buffer, craft, lines));
    EXPECT_EQ(logic_time, 0);
    EXPECT_EQ(getpixel(screen, 0, 460), white);
    key[KEY_ESC] = 1;
    logic_time = 2;
    EXPECT_FALSE(run_pass(buffer, craft, lines));
    EXPECT_EQ(logic_time, 2);
}

// A pass whose tick finds a contact, answered by a player at the real keyboard.
class PassToOutcome : public Pass, public ::testing::WithParamInterface<ContactCase> {
  protected:
    void SetUp() override {
        Pass::SetUp();
        install_timer(); // the screen's wait sleeps on the library's timer
        install_keyboard();
    }
    void TearDown() override {
        remove_keyboard();
        remove_timer();
        Pass::TearDown();
    }
};

TEST_P(PassToOutcome, ShowsItsMessageOverTheLastFrameAndStartsTheNextAttempt) {
    const ContactCase c = GetParam();
    craft.x = c.x;
    craft.y = c.y;
    craft.vy = c.expected == outcome::too_fast ? 6.5f : 3.0f;
    craft.angle = c.expected == outcome::not_flat ? 0.0f : kUp;
    logic_time = 2;
    AnsweringPlayer player;
    const bool goes_on = run_pass(buffer, craft, lines);
    player.stop();
    EXPECT_TRUE(goes_on);

    // The message alone over what the window showed before; no frame came after it.
    const char *text = outcome_message(c.expected);
    BITMAP *expected = create_bitmap(640, 480);
    clear_to_color(expected, grey);
    draw_text_reference(expected, text, 320 - 4 * int(std::strlen(text)), 240, makecol(255, 0, 0));
    int bad_x = 0, bad_y = 0;
    EXPECT_TRUE(screen_rows_match(expected, 0, 480, bad_x, bad_y))
        << "differs at " << bad_x << "," << bad_y;
    destroy_bitmap(expected);

    // Keys of the flight and of the 400 ms wait, however near its end, are thrown away; the
    // first key after it ends the screen.
    ASSERT_TRUE(player.flight_key_taken()) << "the flight's key was left in the buffer";
    EXPECT_TRUE(player.message_up_when_the_flight_key_went()) << "the message comes first";
    EXPECT_GE(player.seconds_on_screen(), kKeysIgnored_s) << "keys are ignored for 400 ms";
    if (player.keys_inside_the_wait()) {
        EXPECT_TRUE(player.returned_after_the_late_key()) << "a key of the wait ended the screen";
    }
    EXPECT_TRUE(player.late_key_answered()) << "the first key after the wait was thrown away";

    EXPECT_EQ(craft.x, 320.0f) << "the next attempt starts at the top centre";
    EXPECT_EQ(craft.y, 10.0f);
    EXPECT_EQ(craft.vy, 0.0f);
    EXPECT_EQ(logic_time, 0) << "the tick still due is dropped";
}

INSTANTIATE_TEST_SUITE_P(FourEndings, PassToOutcome,
                         ::testing::Values(ContactCase{20, 200, outcome::wall},
                                           ContactCase{320, 460, outcome::too_fast},
                                           ContactCase{320, 460, outcome::not_flat},
                                           ContactCase{320, 460, outcome::landed}));

} // namespace
