// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The drop of a stop's ticks, at the tick level, on the game library's real timer: a loop that
// runs its due ticks as the games' loops do is stopped and continued, and runs none of the ticks
// that came due while it was stopped, however slowly the timer hands them over and whether the
// loop takes the continue before the timer has handed any of them over or only after some, and
// every tick that comes due after the continue.
#include "allegro_env.h"
#include "pause.h"
#include "stop_self.h"

#include <allegro.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const int kTick_ms = 200;
const Clock::duration kTick = std::chrono::milliseconds(kTick_ms);
const int kTicksBeforeTheStop = 5; // a second of ticks, from which the period is measured
const int kStoppedTicks = 10;      // the stop lasts this many ticks and a half
const int kTicksAfterTheStop = 5;  // come due after the continue, besides the stopped ones
// Each of the stopped ticks' calls takes this long, so that the timer hands them over spread
// across 400 ms, and more ticks come due meanwhile, late for another reason. The call takes it
// between its count of the tick in due and its note of it, as a timer thread preempted there
// would, so that the loop meets ticks counted but not yet noted.
const auto kSlowCall = std::chrono::milliseconds(40);
// A continue taken later than this after the moment set for it, a fraction of a tick, may have
// come after the next tick was due: which ticks were stopped ones is then in doubt, and the stop
// is tried again: a loaded machine may take the continue that late now and then, and a busy
// stretch (the sanitized build's tests beside a build of the Windows programs) may last several
// tries, each of some four seconds.
const double kContinueLateMax_ticks = 0.4;
const int kTries = 16;
const double kTicksDeadline_s = 10.0; // generous: a busy machine only makes the ticks later
const auto kPassPoll = std::chrono::milliseconds(1);

// The loop's first look at its due ticks after the continue, where it takes the continue: at once,
// or only once the timer has noted some of the stopped time's ticks, as when the stop came in the
// middle of a long frame, which the loop ends before it looks. The timer's call for the first
// stopped tick that is not to be noted first waits for the look before it counts the tick in due,
// so that the loop looks with just as many of them handed over as the case says.
struct FirstLook {
    const char *name;
    int stopped_ticks_noted_before; // of the kStoppedTicks
};

const FirstLook kFirstLooks[] = {
    {"AtOnce", 0},
    {"AfterTheTimerNotedThreeStoppedTicks", 3},
};

void PrintTo(const FirstLook &look, std::ostream *out) {
    *out << look.name;
}

std::atomic<int> due{0};
std::atomic<int> handed_over{0};
std::atomic<Clock::rep> last_handed_over{0};
std::atomic<int> slow_calls{0};
std::atomic<int> ran{0};
// How many ticks had run when the last of the slow calls had noted its tick.
std::atomic<int> ran_by_the_last_slow_call{0};
std::atomic<int> stopped_ticks_noted_before_the_look{0};
std::atomic<bool> looked{false};

// Waits, in the timer's thread, until the loop has looked at its due ticks after the continue;
// no longer than the ticks' deadline, so that a loop that never looks cannot hang the timer.
void wait_for_the_look() {
    const auto end = Clock::now() + std::chrono::duration<double>(kTicksDeadline_s);
    while (!looked && Clock::now() < end)
        std::this_thread::sleep_for(kPassPoll);
}

// The tick timer's callback, as the games put it in, and slow for slow_calls calls.
void count_tick() {
    if (slow_calls > 0 && kStoppedTicks - slow_calls == stopped_ticks_noted_before_the_look)
        wait_for_the_look();
    due += 1;
    handed_over += 1;
    last_handed_over = Clock::now().time_since_epoch().count();
    const bool slow = slow_calls > 0;
    if (slow)
        std::this_thread::sleep_for(kSlowCall);
    desktop::note_tick();
    if (slow && --slow_calls == 0)
        ran_by_the_last_slow_call = ran.load();
}

// Runs the ticks that are due, as a pass of the games' loops does.
void run_due_ticks() {
    while (desktop::ticks_due(due)) {
        due -= 1;
        ran += 1;
    }
}

// Holds the loop back until the timer has noted the first `count` of the stopped time's ticks;
// false when they do not come in time.
bool hold_until_stopped_ticks_noted(int count) {
    const auto end = Clock::now() + std::chrono::duration<double>(kTicksDeadline_s);
    while (kStoppedTicks - slow_calls < count) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(kPassPoll);
    }
    return true;
}

// Runs the due ticks, as the games' loops do, until at least `until` ticks have been handed
// over; false when they do not come in time.
bool run_passes_until_handed_over(int until) {
    const auto end = Clock::now() + std::chrono::duration<double>(kTicksDeadline_s);
    while (handed_over < until) {
        if (Clock::now() > end)
            return false;
        run_due_ticks();
        std::this_thread::sleep_for(kPassPoll);
    }
    return true;
}

// One stop and continue, with the continue half-way between two ticks, while the loop runs, and
// the loop's first look after it as the case has it. Gives false when the continue was taken too
// late to tell the stopped ticks from the rest.
bool stop_and_continue_between_ticks(const FirstLook &look) {
    ran = 0;
    ran_by_the_last_slow_call = 0;
    due = 0;
    handed_over = 0;
    stopped_ticks_noted_before_the_look = look.stopped_ticks_noted_before;
    looked = false;
    // As in the games: the library's threads block the continue, the loop's thread takes it.
    desktop::block_continue_for_threads_to_come();
    EXPECT_EQ(install_timer(), 0);
    EXPECT_EQ(install_int_ex(count_tick, MSEC_TO_TIMER(kTick_ms)), 0);
    desktop::drop_stopped_time();
    testsupport::Continuer continuer;
    EXPECT_TRUE(run_passes_until_handed_over(kTicksBeforeTheStop)) << "the timer does not tick";
    // The stop comes right after a tick, which is left due, as a slow frame leaves it; what is
    // due at the continue goes with the stop.
    EXPECT_TRUE(run_passes_until_handed_over(handed_over + 1));
    const int handed_over_at_stop = handed_over, ran_at_stop = ran;
    const Clock::time_point moment =
        Clock::time_point(Clock::duration(last_handed_over)) + kStoppedTicks * kTick + kTick / 2;
    slow_calls = kStoppedTicks;
    const bool clear = continuer.stop_until(moment) - moment <
                       std::chrono::duration<double, std::milli>(kContinueLateMax_ticks * kTick_ms);
    const bool noted_first = hold_until_stopped_ticks_noted(look.stopped_ticks_noted_before);
    run_due_ticks();
    looked = true;
    const bool came =
        run_passes_until_handed_over(handed_over_at_stop + kStoppedTicks + kTicksAfterTheStop);
    remove_int(count_tick);
    run_due_ticks();
    remove_timer();
    slow_calls = 0;
    if (!clear)
        return false;
    EXPECT_TRUE(noted_first) << "the timer did not hand over " << look.stopped_ticks_noted_before
                             << " of the stopped ticks in time";
    EXPECT_TRUE(came) << "the ticks after the continue did not come";
    EXPECT_EQ(ran_by_the_last_slow_call, ran_at_stop)
        << "ticks ran while the timer handed over those of the stopped time, which came first";
    EXPECT_EQ(ran - ran_at_stop, handed_over - handed_over_at_stop - kStoppedTicks)
        << "of the " << handed_over - handed_over_at_stop << " ticks handed over after the stop, "
        << kStoppedTicks << " came due while the process was stopped: the others must run";
    return true;
}

class Pause : public testing::TestWithParam<FirstLook> {};

TEST_P(Pause, NoStoppedTickRunsHoweverSlowlyTheyComeAndEveryLaterTickDoes) {
    for (int attempt = 0; attempt < kTries; ++attempt)
        if (stop_and_continue_between_ticks(GetParam()))
            return;
    FAIL() << "the continue was taken too late every time to tell the stopped ticks apart";
}

INSTANTIATE_TEST_SUITE_P(FirstLooks, Pause, testing::ValuesIn(kFirstLooks),
                         [](const testing::TestParamInfo<FirstLook> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char **argv) {
    // As a game does before the library starts its threads.
    desktop::block_continue_for_threads_to_come();
    return testsupport::run_allegro_tests(argc, argv, 0, 320, 200);
}
