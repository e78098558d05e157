// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "fixture.h"
#include "pause.h"
#include "stop_self.h"
#include "tick.h"

#include <allegro/internal/aintern.h>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

using TickTest = ArenaTest;

int green_pixels() {
    int n = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            n += getpixel(buffer, x, y) == green();
    return n;
}

TEST_F(TickTest, ShotIsSpentOnItsTwentiethMoveAndDrawnNineteenTimes) {
    put_ship(PLAYER, 400, 300);
    mouse_x = 600;
    mouse_y = 300;
    key[KEY_SPACE] = 1;
    run_tick();
    key[KEY_SPACE] = 0;
    int drawn = green_pixels();
    EXPECT_EQ(getpixel(buffer, 405, 300), green()) << "it moves in its own tick";
    for (int tick = 2; tick <= 20; ++tick) {
        run_tick();
        drawn += green_pixels();
        EXPECT_EQ(buls[0].alive, tick < 20) << tick;
    }
    EXPECT_EQ(drawn, 19);
    EXPECT_EQ(buls[0].x, 500);
}

TEST_F(TickTest, HoldingFireGivesASteadyStreamOfNineteenShots) {
    put_ship(PLAYER, 400, 300);
    mouse_x = 400;
    mouse_y = 590;
    mouse_b = 1;
    for (int tick = 1; tick <= 40; ++tick)
        run_tick();
    EXPECT_EQ(live_shots(), 19);
    EXPECT_EQ(green_pixels(), 19);
}

// Enemies far from each other and from the player, so that no shot reaches a ship.
TEST_F(TickTest, AllEnemiesFireTogetherOnEveryThirtiethTick) {
    put_ship(PLAYER, 800, 600);
    for (int i = 1; i < SHIP_COUNT; ++i)
        put_ship(i, 150 + 200 * i, i % 2 ? 150 : 1050);
    std::vector<int> volley_ticks;
    for (int tick = 1; tick <= 95; ++tick) {
        run_tick();
        int fresh = 0;
        for (const Bullet &b : buls)
            fresh += b.alive && b.life == 19;
        if (fresh) {
            EXPECT_EQ(fresh, SHIP_COUNT - 1) << tick;
            volley_ticks.push_back(tick);
        }
    }
    EXPECT_EQ(volley_ticks, (std::vector<int>{30, 60, 90}));
    EXPECT_EQ(fire_timer, 25);
}

TEST_F(TickTest, StepsRunInOrderWithinOneTick) {
    // The arrow key acts before the move, the fire uses the new velocity, the pass moves the
    // player, and the camera and frame follow it.
    put_ship(PLAYER, 400, 300);
    key[KEY_RIGHT] = 1;
    key[KEY_SPACE] = 1;
    mouse_x = 400;
    mouse_y = 100;
    run_tick();
    EXPECT_DOUBLE_EQ(ships[PLAYER].x, 400.2);
    EXPECT_NEAR(buls[0].vx, 0.2, 1e-12);
    EXPECT_NEAR(camera_x, 0.2, 1e-12);
    EXPECT_EQ(getpixel(buffer, 402, 300), red()) << "the player drawn at the centre";
    EXPECT_EQ(getpixel(buffer, 0, 200), white()) << "the left edge at -0.2 truncates to 0";
}

TEST_F(TickTest, PassRunsAtMostOneDueTickAndAlwaysCopiesTheFrame) {
    put_ship(PLAYER, 400, 300, 1, 0);
    logic = 3;
    ASSERT_TRUE(run_pass());
    EXPECT_EQ(logic, 2);
    EXPECT_EQ(ships[PLAYER].x, 401);
    EXPECT_EQ(getpixel(screen, 405, 300), red());

    logic = 1;
    ASSERT_TRUE(run_pass());
    EXPECT_EQ(logic, 0) << "a single due tick runs at once";
    EXPECT_EQ(ships[PLAYER].x, 402);

    logic = 0;
    clear_to_color(screen, 0);
    ASSERT_TRUE(run_pass());
    EXPECT_EQ(ships[PLAYER].x, 402) << "no tick due, none run";
    EXPECT_EQ(getpixel(screen, 405, 300), red()) << "the last frame is copied again";
}

// The library keeps the period it was asked for in its own table of timer handlers; reading it
// there checks the game's pace without timing anything.
TEST_F(TickTest, TimerMakesOneTickDueEvery33Milliseconds) {
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(start_tick_timer(), 0);
    const TIMER_QUEUE *handler = nullptr;
    for (int i = 0; i < MAX_TIMERS; ++i)
        if (_timer_queue[i].proc == Inc_logic)
            handler = &_timer_queue[i];
    ASSERT_NE(handler, nullptr) << "Inc_logic is a timer handler";
    const long period = handler->speed;
    remove_int(Inc_logic);
    remove_timer();
    EXPECT_EQ(period, MSEC_TO_TIMER(33));
    logic = 0;
    Inc_logic();
    EXPECT_EQ(logic, 1);
}

std::atomic<int> ticks_handed_over{0};

// The tick timer's callback as start_tick_timer puts it in, and a count of its calls.
void count_tick() {
    Inc_logic();
    ticks_handed_over += 1;
}

// Ctrl+Z in the terminal and fg: the library's timer counts the stopped second as due ticks and
// hands them over at once on continue, here only well after the main loop has taken the
// continue. The passes wait for them and drop them: from the continue on, no more ticks run
// than real time allows, while ticks that are late for any other reason still run, one a pass
// (the test above).
TEST_F(TickTest, PassesAfterAStopAndContinueRunNoneOfTheStoppedTicks) {
    const double kStop_s = 1.0;
    const int kTimerStart_ms = 100;   // for the timer's thread to start counting
    const int kStoppedTicks = 30;     // a second of ticks every 33 ms
    put_ship(PLAYER, 400, 300, 1, 0); // one pixel a tick
    ASSERT_EQ(install_timer(), 0);
    ASSERT_EQ(testsupport::delay_stopped_ticks(), 0);
    ASSERT_EQ(install_int(count_tick, TICK_MS), 0);
    desktop::drop_stopped_time();
    rest(kTimerStart_ms);
    const int before = ticks_handed_over;
    bool went_on = true;
    const int allowed = testsupport::stop_and_run_passes(kStop_s, TICK_MS / 1000.0,
                                                         [&] { went_on = run_pass() && went_on; });
    const int handed_over = ticks_handed_over - before;
    remove_int(count_tick);
    testsupport::stop_delaying_stopped_ticks();
    remove_timer();
    EXPECT_TRUE(went_on);
    EXPECT_GE(handed_over, kStoppedTicks) << "the timer did not hand the stopped time's ticks over";
    EXPECT_LE(std::lround(ships[PLAYER].x - 400), allowed) << "ticks of the stopped time ran";
}

TEST_F(TickTest, EscapeEndsThePassWithoutRunningDueTicks) {
    put_ship(PLAYER, 400, 300, 1, 0);
    logic = 2;
    key[KEY_ESC] = 1;
    EXPECT_FALSE(run_pass());
    EXPECT_EQ(logic, 2);
    EXPECT_EQ(ships[PLAYER].x, 400);
}

} // namespace
