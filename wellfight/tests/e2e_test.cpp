// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The real program in a real window on a private X display, driven by real X input.
// gtest before the X11 headers, whose macros (None, Bool) clash with it.
#include <gtest/gtest.h>

#include "game_process.h"
#include "virtual_display.h"
#include "wellfight/tests/play.h"

#include "keys.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace {

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Rgb;
using testsupport::Snapshot;
using testsupport::VirtualDisplay;

const char *const kProgram = WELLFIGHT_PROGRAM;
const int kW = 800, kH = 600;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

using wellfight_play::steer_clear;
const double kQuickSettle = wellfight_play::kQuickSettle_s;
const double kUsualSettle = wellfight_play::kUsualSettle_s;

bool is_enemy_colour(Rgb c) {
    return c.r >= 128 && c.g >= 128 && c.b >= 128 && !(c == kWhite);
}

std::set<int> enemy_colours(const Snapshot &s) {
    std::set<int> found;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (Rgb c = s.at(x, y); is_enemy_colour(c))
                found.insert(c.r << 16 | c.g << 8 | c.b);
    return found;
}

// Grabs the window until the picture passes the test or the time is up; the last grab.
template <class Test> Snapshot grab_until(GameProcess &game, Test ok, double timeout_s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    Snapshot s = game.grab();
    while (!ok(s) && std::chrono::steady_clock::now() < end)
        s = game.grab();
    return s;
}

bool ring_at(const Snapshot &s, int x, int y) {
    for (auto [dx, dy] : {std::pair{5, 0}, std::pair{-5, 0}, std::pair{0, 5}, std::pair{0, -5}})
        if (!(s.at(x + dx, y + dy) == kRed))
            return false;
    return true;
}

// The filled red arrowhead at the window's centre: its core, inside where the pointer's ring
// (radius 5) would be drawn if the pointer rested there.
bool ship_at_centre(const Snapshot &s) {
    return s.count(kRed, 398, 298, 403, 303) >= 15;
}

bool full_row(const Snapshot &s, int y, Rgb c) {
    return s.count(c, 0, y, s.width(), y + 1) >= s.width() - 12;
}
bool full_column(const Snapshot &s, int x, Rgb c) {
    return s.count(c, x, 0, x + 1, s.height()) >= s.height() - 12;
}

// The picture of a failed test, for looking at it.
void save_failure(GameProcess &game) {
    if (game.running())
        game.grab().save_ppm(std::string("/tmp/wellfight-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                             ".ppm");
}

class WellfightWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(wellfight_play::start(game, kUsualSettle)) << game.stderr_text();
    }
    void TearDown() override {
        if (HasFailure())
            save_failure(game);
    }

    VirtualDisplay display;
    GameProcess game{kProgram, display.name()};
};

// Left alone, the ship is lost and the view stops: a drawn frame without the ship at the centre.
bool ship_lost(const Snapshot &s) {
    return s.count(kYellow) >= 1000 && !ship_at_centre(s);
}

// The tests of the first moments steer the ship off at once (Down and Left held), clear of the
// well beside its start, which it falls into about half a second after the start otherwise. A
// busy machine can hold the keys back for longer than that: a start in which the ship is lost
// before the picture looked for shows is given up, and the game is started again.
class WellfightFirstMoments : public ::testing::Test {
  protected:
    void TearDown() override {
        if (HasFailure() && game)
            save_failure(*game);
    }

    // The first picture that passes the test while Down and Left are held; the last one grabbed
    // when no start gives it.
    template <class Test> Snapshot steer_off_until(Test ok) {
        Snapshot s;
        for (int start = 0; start < kStarts; ++start) {
            game.emplace(kProgram, display.name());
            if (!wellfight_play::start(*game, kQuickSettle)) {
                ADD_FAILURE() << "no window: " << game->stderr_text();
                return s;
            }
            steer_clear(*game, true);
            s = grab_until(
                *game, [&](const Snapshot &f) { return ok(f) || ship_lost(f); }, 10);
            steer_clear(*game, false);
            if (ok(s))
                break;
        }
        return s;
    }

    static const int kStarts = 3;
    VirtualDisplay display;
    std::optional<GameProcess> game;
};

TEST_F(WellfightFirstMoments, FirstFramesShowThePlayerAtTheCentreTheBorderAndTheWells) {
    auto border_lines = [](const Snapshot &f) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            n += full_row(f, y, kWhite);
        for (int x = 0; x < kW; ++x)
            n += full_column(f, x, kWhite);
        return n;
    };
    Snapshot s = steer_off_until([&](const Snapshot &f) {
        return ship_at_centre(f) && border_lines(f) >= 1 && f.count(kYellow) >= 1000 &&
               !enemy_colours(f).empty();
    });
    EXPECT_TRUE(ship_at_centre(s)) << "the red ship at (400, 300)";
    EXPECT_GE(border_lines(s), 1) << "the arena's top or left edge";
    EXPECT_GE(s.count(kYellow), 1000) << "wells around the arena's top-left corner";
    EXPECT_FALSE(enemy_colours(s).empty()) << "enemies in view";
}

// Down and Left at once pull the ship clear of the nearby well and carry it towards the
// arena's bottom-left: the view follows, and the arena's left edge moves into the window.
TEST_F(WellfightFirstMoments, ArrowKeysMoveTheView) {
    auto left_edge = [](const Snapshot &f) {
        for (int x = 10; x < 400; ++x)
            if (full_column(f, x, kWhite))
                return x;
        return -1;
    };
    Snapshot s = steer_off_until([&](const Snapshot &f) {
        return left_edge(f) >= 10 && !full_row(f, 0, kWhite) && ship_at_centre(f);
    });
    EXPECT_GE(left_edge(s), 10) << "the left edge line, first at column 0, moved right";
    EXPECT_FALSE(full_row(s, 0, kWhite)) << "the top edge moved up out of the window";
    EXPECT_TRUE(ship_at_centre(s)) << "the ship flies on, at the centre";
}

// The library places its pointer from the motion it sees, and takes up the pointer's true
// place when it enters the window: each move comes in from outside the window, and is made
// again if the ring does not show there in time.
TEST_F(WellfightWindow, RedRingFollowsThePointer) {
    const int spots[][2] = {{150, 450}, {650, 120}, {80, 560}};
    for (int i = 0; i < 3; ++i) {
        const int x = spots[i][0], y = spots[i][1];
        // The ring at the new place and none left at the old one, in one picture: a picture
        // caught between two frames can show the new ring above and the old ring below.
        auto old_ring = [&](const Snapshot &f) {
            if (i == 0)
                return false;
            const int px = spots[i - 1][0], py = spots[i - 1][1];
            return f.count(kRed, px - 6, py - 6, px + 7, py + 7) > 0;
        };
        auto moved = [&](const Snapshot &f) { return ring_at(f, x, y) && !old_ring(f); };
        Snapshot s;
        for (int attempt = 0; attempt < 3 && !moved(s = game.grab()); ++attempt) {
            game.move_pointer(kW + 50, kH + 50);
            pause_for(0.05);
            game.move_pointer(x, y);
            s = grab_until(game, moved, 1.5);
        }
        EXPECT_TRUE(ring_at(s, x, y)) << x << "," << y;
        EXPECT_EQ(s.at(x, y), kBlack) << "an unfilled ring";
        EXPECT_FALSE(old_ring(s)) << "the old ring is gone";
    }
}

// Whether the ship still flies or is gone (its last place stays at the centre), its shots
// start at the centre and fly to the pointer's side at 5 on top of the ship's own velocity.
TEST_F(WellfightWindow, SpaceAndTheLeftButtonFireGreenShotsTowardsThePointer) {
    // A stream of 19 shots on the aimed side; at most one volley of 7 enemy shots elsewhere.
    auto stream_to = [](bool right) {
        return [right](const Snapshot &f) {
            const int aimed = f.count(kGreen, right ? 401 : 0, 0, right ? kW : 400, kH);
            const int other = f.count(kGreen, right ? 0 : 401, 0, right ? 400 : kW, kH);
            return aimed >= 12 && other <= 7;
        };
    };
    game.move_pointer(700, 300);
    game.key(XK_space, true);
    Snapshot right = grab_until(game, stream_to(true), 10);
    game.key(XK_space, false);

    game.move_pointer(100, 300);
    game.button(1, true);
    Snapshot left = grab_until(game, stream_to(false), 10);
    game.button(1, false);

    EXPECT_GE(right.count(kGreen, 401, 0, kW, kH), 12);
    EXPECT_LE(right.count(kGreen, 0, 0, 400, kH), 7);
    EXPECT_GE(left.count(kGreen, 0, 0, 400, kH), 12);
    EXPECT_LE(left.count(kGreen, 401, 0, kW, kH), 7);
}

TEST_F(WellfightWindow, EscapeEndsTheGameWithStatusZero) {
    pause_for(1.0);
    ASSERT_TRUE(game.running()) << "the game runs on by itself";
    game.key(XK_Escape, true);
    auto r = game.wait_exit(30);
    game.key(XK_Escape, false);
    ASSERT_TRUE(r) << "still running after Escape";
    EXPECT_TRUE(r->exited) << "signal " << r->status;
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(game.stderr_text(), "");
}

TEST_F(WellfightWindow, TheCloseButtonEndsTheGameWithStatusZero) {
    game.close_window();
    auto r = game.wait_exit(30);
    ASSERT_TRUE(r) << "still running after the close button";
    EXPECT_TRUE(r->exited) << "signal " << r->status;
    EXPECT_EQ(r->status, 0) << game.stderr_text();
}

// The colours of the seven enemies as a program that never seeds rand() draws them: five draws
// an enemy, its colour from the third (blue), fourth (green) and fifth (red).
std::set<int> unseeded_enemy_colours() {
    std::srand(1); // the sequence rand() gives before any srand()
    std::set<int> colours;
    for (int enemy = 1; enemy <= 7; ++enemy) {
        std::rand();
        std::rand();
        const int blue = std::rand() % 128, green = std::rand() % 128, red = std::rand() % 128;
        colours.insert((128 + red) << 16 | (128 + green) << 8 | (128 + blue));
    }
    return colours;
}

// Pixels that show the unmoving layer (wells, border or empty space) in both pictures but differ.
int still_layer_differences(const Snapshot &a, const Snapshot &b) {
    auto still = [](Rgb c) { return c == kYellow || c == kWhite || c == kBlack; };
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += still(a.at(x, y)) && still(b.at(x, y)) && !(a.at(x, y) == b.at(x, y));
    return n;
}

// The picture once the ship left alone is lost and the view has stopped: a lost-ship picture
// whose still layer a second grab, a good many ticks later, shows again pixel for pixel. One
// grab is not enough: a picture caught while the window takes in the next frame can show the
// top of the frame after the loss over the bottom of the frame before it.
Snapshot grab_when_view_stops(GameProcess &game, double timeout_s) {
    const double kSettle_s = 0.3;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    Snapshot first = grab_until(game, ship_lost, timeout_s);
    while (std::chrono::steady_clock::now() < end) {
        pause_for(kSettle_s);
        Snapshot again = game.grab();
        if (ship_lost(first) && ship_lost(again) && still_layer_differences(first, again) == 0)
            return again;
        first = again;
    }
    return first;
}

// Left alone, the ship is lost in the well beside its start, and the view stays where it was:
// from then on two starts show the same wells and border pixel for pixel, whatever moves over
// them, and only enemies of the colours that the unseeded random sequence gives.
TEST(WellfightStart, TwoStartsShowTheSameWorld) {
    VirtualDisplay display;
    Snapshot frames[2];
    for (Snapshot &frame : frames) {
        GameProcess game(kProgram, display.name());
        ASSERT_TRUE(game.wait_for_window(kW, kH, 30));
        frame = grab_when_view_stops(game, 20);
        ASSERT_TRUE(ship_lost(frame)) << "the ship left alone is lost, and the view stops";
    }
    EXPECT_EQ(still_layer_differences(frames[0], frames[1]), 0);
    const std::set<int> drawn = unseeded_enemy_colours();
    for (const Snapshot &frame : frames) {
        const std::set<int> seen = enemy_colours(frame);
        EXPECT_FALSE(seen.empty());
        for (int c : seen)
            EXPECT_EQ(drawn.count(c), 1u) << std::hex << "an enemy of colour " << c;
    }
}

TEST(WellfightStart, WithoutADisplayItFailsWithOneLineAndNonZeroStatus) {
    GameProcess game(kProgram, "");
    auto r = game.wait_exit(30);
    ASSERT_TRUE(r) << "still running without a display";
    EXPECT_TRUE(r->exited) << "killed by signal " << r->status;
    EXPECT_NE(r->status, 0);
    const std::string err = game.stderr_text();
    EXPECT_EQ(err.rfind("wellfight: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n') << err;
}

} // namespace
