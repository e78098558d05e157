// The lander in a real window on a private display, played through real X input.
// Google Test first: Xlib defines macros (None, Bool) that its headers would trip over.
#include <gtest/gtest.h>

#include "game_process.h"
#include "lander/tests/play.h"
#include "virtual_display.h"

#include <X11/keysym.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace {

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;

bool is_white(Rgb c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}
bool is_green(Rgb c) {
    return c.r < 40 && c.g > 230 && c.b < 40;
}
bool is_red(Rgb c) {
    return c.r > 230 && c.g < 40 && c.b < 40;
}

template <typename Pred>
int count_if(const Snapshot &s, Pred pred, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += pred(s.at(x, y));
    return n;
}

// The outcome line: red, with its top at y = 240.
int red_in_message_line(const Snapshot &s) {
    return count_if(s, is_red, 0, 240, 640, 248);
}
int red_anywhere(const Snapshot &s) {
    return count_if(s, is_red, 0, 0, 640, 480);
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

    static bool message_shown(const Snapshot &s) { return lander_play::message_shown(s); }

    // Grabs the window until the picture passes the test; the snapshot that passed is kept.
    bool wait_for(bool (*test)(const Snapshot &), double timeout_s = 15) {
        for (double waited = 0; waited < timeout_s; waited += 0.01) {
            shot = game->grab();
            if (test(shot))
                return true;
            pause_for(0.01);
        }
        return false;
    }

    void expect_exit_status_zero() {
        auto result = game->wait_exit(10);
        ASSERT_TRUE(result) << "the game did not end";
        EXPECT_TRUE(result->exited);
        EXPECT_EQ(result->status, 0) << game->stderr_text();
    }

    std::unique_ptr<testsupport::VirtualDisplay> display;
    std::unique_ptr<GameProcess> game;
    Snapshot shot;
};

TEST_F(Lander, ShowsTheInstructionFloorAndWalls) {
    // The set-up waited for the green instruction line at (20, 20); nothing else is green.
    EXPECT_EQ(count_if(shot, is_green, 0, 30, 640, 480), 0);
    EXPECT_EQ(count_if(shot, is_white, 0, 460, 640, 461), 640) << "floor";
    EXPECT_EQ(count_if(shot, is_white, 20, 30, 21, 480), 450) << "left wall";
    EXPECT_EQ(count_if(shot, is_white, 620, 0, 621, 480), 480) << "right wall";
    EXPECT_GT(count_if(shot, is_white, 200, 0, 440, 440), 20) << "the craft";
    if (HasFailure())
        shot.save_ppm("lander-first-frame.ppm");
}

TEST_F(Lander, AFreeFallEndsTooFastAndKeysOfTheWaitAreThrownAway) {
    ASSERT_TRUE(wait_for(message_shown)) << "no outcome message after a free fall";
    // The craft lies in the floor band when the message comes up over the last frame.
    EXPECT_GT(count_if(shot, is_white, 100, 440, 540, 459), 10);
    const int left = 320 - 8 * 60 / 2, right = 320 + 8 * 60 / 2;
    EXPECT_EQ(
        count_if(shot, is_red, 0, 240, left, 248) + count_if(shot, is_red, right, 240, 640, 248), 0)
        << "the too-fast sentence is 60 characters, centred";
    EXPECT_EQ(red_anywhere(shot), red_in_message_line(shot));

    // A key pressed at once, inside the 400 ms wait, does not end the screen.
    game->tap_key(XK_space, 0.1);
    pause_for(0.8);
    shot = game->grab();
    EXPECT_GT(red_in_message_line(shot), 50) << "a key of the wait ended the screen";

    // A key after the wait starts the next attempt, from the top.
    game->tap_key(XK_space);
    pause_for(0.3);
    shot = game->grab();
    if (red_anywhere(shot) != 0)
        shot.save_ppm("lander-after-key.ppm");
    EXPECT_EQ(red_anywhere(shot), 0) << "the next attempt's frame covers the message";
    EXPECT_GT(count_if(shot, is_white, 200, 0, 440, 200), 20) << "the craft back near the top";

    ASSERT_TRUE(wait_for(message_shown)) << "the second attempt ends too";
}

TEST_F(Lander, EscapeEndsTheGame) {
    game->tap_key(XK_Escape);
    expect_exit_status_zero();
}

TEST_F(Lander, EscapeHeldOnAnOutcomeScreenEndsTheGame) {
    ASSERT_TRUE(wait_for(message_shown));
    pause_for(0.6);
    game->tap_key(XK_Escape, 0.4);
    expect_exit_status_zero();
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
