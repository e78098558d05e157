// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The drop of a stop's ticks, at the tick level, on the game library's real timer: a loop that
// runs its due ticks as the games' loops do is stopped and continued, and runs none of the ticks
// that came due while it was stopped, however slowly the timer hands them over, whether the
// loop takes the continue before the timer has handed any of them over or only after some, and
// however unevenly the ticks before the stop came; and every tick that comes due after the
// continue, or that came due before the stop and came late. A second stop drops its own ticks
// alone.
#include "allegro_env.h"
#include "pause.h"
#include "stop_self.h"

#include <algorithm>
#include <allegro.h>
#include <atomic>
#include <chrono>
#include <cmath>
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
// Each of the stopped ticks' calls takes this long after its count, so that the timer hands them
// over spread across 400 ms, and more ticks come due meanwhile, late for another reason.
const auto kSlowCall = std::chrono::milliseconds(40);
// A late call, as a busy machine makes one: it counts its tick this many ticks after the tick
// came due, so that the ticks before the stop are uneven, the last gap before the stop the
// longest of them, and the stop begins after the next tick was due.
const double kLateCall_ticks = 1.25;
// A continue taken later than this after the moment set for it, a fraction of a tick, may have
// come after the next tick was due: which ticks were stopped ones is then in doubt, and the stop
// is tried again: a loaded machine may take the continue that late now and then, and a busy
// stretch (the sanitized build's tests beside a build of the Windows programs) may last several
// tries, each of some four seconds.
const double kContinueLateMax_ticks = 0.4;
// The stop's ticks are told by the timer's ticks keeping time: the tick before the stop must
// come a period after the one before it, and a late call count its tick as late as it was made
// to be, each within this much; a busy machine that makes either later has the stop tried again.
const double kOnTimeMax_ticks = 0.1;
// A timer held up for longer than a stop, between the last continue and that stop, looks to the
// game like a stop of its own: the second stop is tried again when the timer's calls were ever
// this far apart since the first one's look.
const double kTimerHeldUpMax_ticks = 3.0;
const int kTries = 16;
const double kTicksDeadline_s = 10.0; // generous: a busy machine only makes the ticks later
const auto kPassPoll = std::chrono::milliseconds(1);

// How the loop meets a stop, and what came before it.
struct Case {
    const char *name;
    // The loop's first look at its due ticks after the continue, where it takes the continue: at
    // once, or only once the timer has counted some of the stopped time's ticks, as when the
    // stop came in the middle of a long frame, which the loop ends before it looks. The timer's
    // call for the first stopped tick past those waits for the look before it counts its tick,
    // so that the loop looks with just as many of them counted as the case says, the last of
    // them the moment its call has counted it.
    int stopped_ticks_before_the_look;
    // After that first look, the loop's next one comes only once the timer has handed over
    // every stopped tick and one more, as after a long frame.
    bool long_frame_after_the_look;
    // The last tick before the stop comes late.
    bool late_tick_before_the_stop;
    // A second stop, this many ticks and a half long, once the first stop's ticks have come; 0
    // for none.
    int second_stop_ticks;
};

const Case kCases[] = {
    {"AtOnce", 0, false, false, 0},
    {"AfterTheTimerCountedThreeStoppedTicks", 3, false, false, 0},
    {"AsTheTimerCountsTheThirdStoppedTickThenALongFrame", 3, true, false, 0},
    {"AtOnceAfterALateTick", 0, false, true, 0},
    {"TwiceTheFirstStopTheLonger", 0, false, true, 5},
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

std::atomic<int> due{0};
std::atomic<int> handed_over{0};
std::atomic<Clock::rep> last_called{0};     // when the call of the last tick handed over began
std::atomic<Clock::rep> previous_called{0}; // and that of the tick before it
std::atomic<Clock::rep> last_counted{0};    // when the last tick's call came to count it
// The longest time between the starts of two calls since the loop last looked after a continue.
std::atomic<Clock::rep> longest_call_gap{0};
std::atomic<Clock::rep> looked_at{0};
std::atomic<int> stop_ticks{0}; // the stop's: how many came due while it lasted
std::atomic<int> slow_calls{0}; // of those, how many the timer has still to hand over
std::atomic<int> ran{0};
// How many ticks had run when the last of the slow calls had counted its tick.
std::atomic<int> ran_by_the_last_slow_call{0};
std::atomic<int> stopped_ticks_before_the_look{0};
std::atomic<bool> looked{false};
std::atomic<bool> late_call{false}; // the next call is late, and holds the timer until continued
std::atomic<bool> continued{false};

// Waits, in the timer's thread, until flag is set; no longer than the ticks' deadline, so that
// a loop that never sets it cannot hang the timer.
void wait_for(const std::atomic<bool> &flag) {
    const auto end = Clock::now() + std::chrono::duration<double>(kTicksDeadline_s);
    while (!flag && Clock::now() < end)
        std::this_thread::sleep_for(kPassPoll);
}

// The tick timer's callback, as the games put it in; late, slow or held as the case has it.
void count_tick() {
    const Clock::time_point called = Clock::now();
    const bool slow = slow_calls > 0;
    if (slow && stop_ticks - slow_calls == stopped_ticks_before_the_look)
        wait_for(looked);
    const bool late = late_call.exchange(false);
    if (late)
        std::this_thread::sleep_for(kTick * kLateCall_ticks);
    const Clock::time_point counting = Clock::now();
    desktop::count_tick(due);
    last_counted = counting.time_since_epoch().count();
    handed_over += 1;
    previous_called = last_called.load();
    last_called = called.time_since_epoch().count();
    if (previous_called >= looked_at)
        longest_call_gap = std::max(longest_call_gap.load(), last_called - previous_called);
    if (late)
        wait_for(continued);
    if (slow)
        std::this_thread::sleep_for(kSlowCall);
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

// Holds the loop back until `until` holds; false when it does not come in time.
template <class Test> bool hold_until(Test until) {
    const auto end = Clock::now() + std::chrono::duration<double>(kTicksDeadline_s);
    while (!until()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(kPassPoll);
    }
    return true;
}

// Runs the due ticks, as the games' loops do, until at least `until` ticks have been handed
// over; false when they do not come in time.
bool run_passes_until_handed_over(int until) {
    return hold_until([until] {
        if (handed_over >= until)
            return true;
        run_due_ticks();
        return false;
    });
}

// Where a stop came: how many ticks had been handed over and run; and whether its continue was
// taken in time to tell the stopped ticks from the rest.
struct Stop {
    int handed_over = 0;
    int ran = 0;
    bool clear = false;
};

// One stop of `ticks` ticks and a half, with the continue half-way between two ticks, while the
// loop runs, and the loop's looks after it as the case has it.
Stop stop_and_continue_between_ticks(const Case &c, int ticks, bool late_tick) {
    testsupport::Continuer continuer;
    // The stop comes right after a tick, which is left due, as a slow frame leaves it; what is
    // due at the continue goes with the stop.
    late_call = late_tick;
    EXPECT_TRUE(run_passes_until_handed_over(handed_over + 1)) << "the timer does not tick";
    const int handed_over_at_stop = handed_over, ran_at_stop = ran, due_at_stop = due;
    const auto ticks_apart = [](Clock::rep from, Clock::rep to) {
        return std::chrono::duration<double>(Clock::duration(to - from)) / kTick;
    };
    const bool on_time =
        std::fabs(ticks_apart(previous_called, last_called) - 1) < kOnTimeMax_ticks &&
        std::fabs(ticks_apart(last_called, last_counted) - (late_tick ? kLateCall_ticks : 0)) <
            kOnTimeMax_ticks;
    // A late call's tick came due before its count, and the ticks that came due while it took
    // its time come after the stop but came due before it.
    const double due_before_the_stop_ticks = late_tick ? std::floor(kLateCall_ticks) : 0;
    const Clock::time_point moment =
        Clock::time_point(Clock::duration(last_called)) +
        std::chrono::duration_cast<Clock::duration>((ticks + due_before_the_stop_ticks) * kTick) +
        kTick / 2;
    ran_by_the_last_slow_call = 0;
    looked = false;
    stop_ticks = ticks;
    slow_calls = ticks;
    const bool kept_time = ticks_apart(0, longest_call_gap) < kTimerHeldUpMax_ticks;
    const bool clear =
        continuer.stop_until(moment) - moment <
            std::chrono::duration<double, std::milli>(kContinueLateMax_ticks * kTick_ms) &&
        on_time && kept_time;
    continued = true;
    const bool counted_first =
        hold_until([&] { return due - due_at_stop >= c.stopped_ticks_before_the_look; });
    run_due_ticks();
    looked_at = Clock::now().time_since_epoch().count();
    longest_call_gap = 0;
    looked = true;
    if (c.long_frame_after_the_look)
        hold_until([&] { return handed_over > handed_over_at_stop + ticks; });
    const bool came =
        run_passes_until_handed_over(handed_over_at_stop + ticks + kTicksAfterTheStop);
    continued = false;
    if (!clear)
        return Stop{};
    EXPECT_TRUE(counted_first) << "the timer did not count " << c.stopped_ticks_before_the_look
                               << " of the stopped ticks in time";
    EXPECT_TRUE(came) << "the ticks after the continue did not come";
    EXPECT_EQ(ran_by_the_last_slow_call, ran_at_stop)
        << "ticks ran while the timer handed over those of the stopped time, which came first";
    return Stop{handed_over_at_stop, ran_at_stop, true};
}

// Every stop of the case, on the library's real timer. Gives false when a continue was taken
// too late to tell the stopped ticks from the rest.
bool stop_and_continue(const Case &c) {
    ran = 0;
    due = 0;
    looked_at = 0;
    longest_call_gap = 0;
    handed_over = 0;
    stopped_ticks_before_the_look = c.stopped_ticks_before_the_look;
    // As in the games: the library's threads block the continue, the loop's thread takes it.
    desktop::block_continue_for_threads_to_come();
    EXPECT_EQ(install_timer(), 0);
    EXPECT_EQ(install_int_ex(count_tick, MSEC_TO_TIMER(kTick_ms)), 0);
    desktop::drop_stopped_time();
    EXPECT_TRUE(run_passes_until_handed_over(kTicksBeforeTheStop)) << "the timer does not tick";
    const Stop first =
        stop_and_continue_between_ticks(c, kStoppedTicks, c.late_tick_before_the_stop);
    const bool twice = c.second_stop_ticks > 0;
    const bool clear =
        first.clear &&
        (!twice || stop_and_continue_between_ticks(c, c.second_stop_ticks, false).clear);
    remove_int(count_tick);
    run_due_ticks();
    remove_timer();
    slow_calls = 0;
    late_call = false;
    if (!clear)
        return false;
    // A second stop also takes the tick left due before it along.
    const int dropped = kStoppedTicks + (twice ? c.second_stop_ticks + 1 : 0);
    EXPECT_EQ(ran - first.ran, handed_over - first.handed_over - dropped)
        << "of the " << handed_over - first.handed_over << " ticks handed over from the stop on, "
        << dropped << " came due while the process was stopped or were due at a second stop's "
        << "continue: the others must run";
    return true;
}

class Pause : public testing::TestWithParam<Case> {};

TEST_P(Pause, NoStoppedTickRunsHoweverSlowlyTheyComeAndEveryLaterTickDoes) {
    for (int attempt = 0; attempt < kTries; ++attempt)
        if (stop_and_continue(GetParam()))
            return;
    FAIL() << "the continue was taken too late every time to tell the stopped ticks apart";
}

INSTANTIATE_TEST_SUITE_P(Cases, Pause, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

int main(int argc, char **argv) {
    // As a game does before the library starts its threads.
    desktop::block_continue_for_threads_to_come();
    return testsupport::run_allegro_tests(argc, argv, 0, 320, 200);
}
