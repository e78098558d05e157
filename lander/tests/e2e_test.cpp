// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The lander in a real window on a private display, played through real X input.
// Google Test first: Xlib defines macros (None, Bool) that its headers would trip over.
#include <gtest/gtest.h>

#include "game_process.h"
#include "lander/tests/play.h"
#include "virtual_display.h"

#include "keys.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace {

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Snapshot;

using lander_play::count_if;
using lander_play::instruction_shown;
using lander_play::is_green;
using lander_play::is_red;
using lander_play::is_white;
using lander_play::message_shown;

// The outcome line: red, with its top at y = 240.
int red_in_message_line(const Snapshot &s) {
    return count_if(s, is_red, 0, 240, 640, 248);
}
int red_anywhere(const Snapshot &s) {
    return count_if(s, is_red, 0, 0, 640, 480);
}

// A free fall takes 55 ticks of 1/30 s from the start of the attempt to its outcome; the timer
// cannot run ahead of the clock, and the library's timer makes up for calls that a busy machine
// delays, so only the game's own drawing and the grabs may come late. An attempt starts after
// the key that answered the last outcome, and before its first frame is seen.
const double kFreeFall_s = 55.0 / 30;
const double kClockSlack_s = 0.2;
const double kLateSlack_s = 0.4;
// How long a check waits for what it looks for: far beyond what a loaded machine needs.
const double kDeadline_s = 20;
// How long an outcome message must stay up with no key pressed.
const double kMessageStays_s = 1.0;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

class Lander : public ::testing::Test {
  protected:
    void SetUp() override {
        display = std::make_unique<testsupport::VirtualDisplay>();
        game = std::make_unique<GameProcess>(LANDER_PROGRAM, display->name());
        std::optional<Snapshot> first = lander_play::start(*game);
        ASSERT_TRUE(first) << "no frame drawn " << game->stderr_text();
        shot = *first;
    }

    // The instruction, the floor and both walls whole, and the craft above the floor.
    static bool whole_frame(const Snapshot &s) {
        return instruction_shown(s) && count_if(s, is_white, 0, 460, 640, 461) == 640 &&
               count_if(s, is_white, 20, 30, 21, 480) == 450 &&
               count_if(s, is_white, 620, 0, 621, 480) == 480 &&
               count_if(s, is_white, 30, 0, 610, 452) > 20 && red_anywhere(s) == 0;
    }
    // A new attempt: no message, and the craft near the top.
    static bool next_attempt_shown(const Snapshot &s) {
        return red_anywhere(s) == 0 && count_if(s, is_white, 200, 0, 440, 200) > 20;
    }

    // Grabs the window until the picture passes the test; the snapshot that passed is kept.
    bool wait_for(bool (*test)(const Snapshot &), double timeout_s = kDeadline_s) {
        const Clock::time_point start = Clock::now();
        do {
            shot = game->grab();
            if (test(shot))
                return true;
            pause_for(0.01);
        } while (seconds_since(start) < timeout_s);
        return false;
    }

    // Whether every grab for so long passes the test.
    bool stays(bool (*test)(const Snapshot &), double duration_s) {
        const Clock::time_point start = Clock::now();
        do {
            shot = game->grab();
            if (!test(shot))
                return false;
            pause_for(0.05);
        } while (seconds_since(start) < duration_s);
        return true;
    }

    // Taps Space until the outcome screen gives way to the next attempt: a tap that a loaded
    // machine delivers inside the screen's wait is rightly thrown away. Gives the moment of the
    // first tap, before which the next attempt cannot have started; the moment the next attempt
    // was seen, after it started, is kept in attempt_seen.
    std::optional<Clock::time_point> answer_outcome() {
        const Clock::time_point first_tap = Clock::now();
        while (seconds_since(first_tap) < kDeadline_s) {
            game->tap_key(XK_space);
            if (wait_for(next_attempt_shown, 1.0)) {
                attempt_seen = Clock::now();
                return first_tap;
            }
        }
        return std::nullopt;
    }

    void expect_exit_status_zero(double timeout_s = 10) {
        auto result = game->wait_exit(timeout_s);
        ASSERT_TRUE(result) << "the game did not end";
        EXPECT_TRUE(result->exited);
        EXPECT_EQ(result->status, 0) << game->stderr_text();
    }

    std::unique_ptr<testsupport::VirtualDisplay> display;
    std::unique_ptr<GameProcess> game;
    Snapshot shot;
    Clock::time_point attempt_seen;
};

TEST_F(Lander, ShowsTheInstructionFloorAndWalls) {
    const bool whole = wait_for(whole_frame);
    if (!whole)
        shot.save_ppm("lander-first-frame.ppm");
    ASSERT_TRUE(whole) << "no frame with the instruction, the floor, both walls and the craft";
    EXPECT_EQ(count_if(shot, is_green, 0, 30, 640, 480), 0)
        << "nothing but the instruction is green";
    EXPECT_EQ(count_if(shot, is_green, 0, 0, 640, 20), 0);
}

TEST_F(Lander, AFreeFallEndsTooFastAndAKeyStartsTheNextAttempt) {
    ASSERT_TRUE(wait_for(message_shown)) << "no outcome message after a free fall";
    // The message comes up over the last frame, which stays visible around it: the craft between
    // the walls (how near the floor depends on how well the loop kept up with the timer).
    EXPECT_GT(count_if(shot, is_white, 30, 0, 610, 459), 10);
    const int left = 320 - 8 * 60 / 2, right = 320 + 8 * 60 / 2;
    EXPECT_EQ(
        count_if(shot, is_red, 0, 240, left, 248) + count_if(shot, is_red, right, 240, 640, 248), 0)
        << "the too-fast sentence is 60 characters, centred";
    EXPECT_EQ(red_anywhere(shot), red_in_message_line(shot));

    EXPECT_TRUE(stays(message_shown, kMessageStays_s)) << "the message went with no key pressed";
    const auto answered = answer_outcome();
    ASSERT_TRUE(answered) << "a key did not start the next attempt";
    ASSERT_TRUE(wait_for(message_shown)) << "the second attempt ends too";
    EXPECT_GE(seconds_since(*answered), kFreeFall_s - kClockSlack_s)
        << "the free fall ran faster than 30 ticks a second";
    const double fall_s = seconds_since(attempt_seen);
    EXPECT_LE(fall_s, kFreeFall_s + kLateSlack_s)
        << "the free fall ran slower than 30 ticks a second: " << fall_s << " s";
}

TEST_F(Lander, EscapeEndsTheGame) {
    // Escape is held until the game ends. Should an attempt end meanwhile, a tap of Space answers
    // its screen and the held Escape ends the game at the next pass; in flight the tap does
    // nothing.
    game->key(XK_Escape, true);
    const Clock::time_point start = Clock::now();
    while (!game->wait_exit(1.0) && seconds_since(start) < kDeadline_s)
        game->tap_key(XK_space);
    expect_exit_status_zero(0);
    game->key(XK_Escape, false);
}

TEST_F(Lander, EscapeThatAnswersAnOutcomeScreenEndsTheGame) {
    ASSERT_TRUE(wait_for(message_shown));
    pause_for(0.6);
    // A press that a loaded machine delivers inside the screen's wait is thrown away: press again.
    const Clock::time_point start = Clock::now();
    while (seconds_since(start) < kDeadline_s) {
        game->key(XK_Escape, true);
        if (game->wait_exit(1.0))
            break;
        game->key(XK_Escape, false);
        pause_for(0.1);
    }
    expect_exit_status_zero(0);
    game->key(XK_Escape, false);
}

TEST_F(Lander, TheCloseButtonEndsTheGameInFlightAndOnAnOutcomeScreen) {
    game->close_window();
    expect_exit_status_zero();

    game.reset(); // a new game on a new display
    SetUp();
    ASSERT_TRUE(wait_for(message_shown));
    game->close_window();
    expect_exit_status_zero();
}

TEST(LanderStartUp, FailsCleanlyWithoutADisplay) {
    GameProcess game(LANDER_PROGRAM, "");
    auto result = game.wait_exit(20);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_NE(result->status, 0);
    const std::string err = game.stderr_text();
    EXPECT_EQ(err.rfind("lander: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

} // namespace
