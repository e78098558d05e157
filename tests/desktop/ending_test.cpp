// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// However a game ends, it leaves the machine as it was and tells the truth about its end: its
// frame's shared memory goes with it (and is the player's alone while it runs), a crash ends it
// by its own signal, a signal it was started with ignored stays ignored, and a game stopped from
// its terminal and continued goes on from where it stopped.
#include "running_game.h"
#include "shared_memory.h"
#include "steps.h"

#include "keys.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

using testsupport::GameProcess;
using testsupport::pause_for;
using testsupport::Snapshot;

using namespace desktop_tests;

namespace {

const double kStillRunning_s = 1.0; // how long a game must outlive a signal it ignores

// ---- The frame's shared memory -------------------------------------------------------------

enum class Way { escape, close_button, signal, destroyed_window, lost_display };

struct Ending {
    const char *name;
    Way way;
    int sig; // for Way::signal
};

std::vector<GameCase<Ending>> game_endings() {
    return every_game_with<Ending>({{"Escape", Way::escape, 0},
                                    {"CloseButton", Way::close_button, 0},
                                    {"SIGINT", Way::signal, SIGINT},
                                    {"SIGTERM", Way::signal, SIGTERM},
                                    {"SIGHUP", Way::signal, SIGHUP},
                                    {"SIGKILL", Way::signal, SIGKILL},
                                    {"SIGSEGV", Way::signal, SIGSEGV},
                                    {"DestroyedWindow", Way::destroyed_window, 0},
                                    {"LostDisplay", Way::lost_display, 0}});
}

void end_game(RunningGame &running, const Ending &ending) {
    GameProcess &process = running.process;
    switch (ending.way) {
    case Way::escape:
        process.focus();
        testsupport::quit_with_escape(process, kExitDeadline_s);
        break;
    case Way::close_button:
        process.close_window();
        break;
    case Way::signal:
        kill(process.pid(), ending.sig);
        break;
    case Way::destroyed_window:
        destroy_window(running);
        break;
    case Way::lost_display:
        process.disconnect();
        running.display.stop();
        break;
    }
}

class FrameMemory : public testing::TestWithParam<GameCase<Ending>> {};

TEST_P(FrameMemory, IsPrivateWhileTheGamePlaysAndGoesWithItHoweverItEnds) {
    const GameCase<Ending> c = GetParam();
    const std::time_t since = std::time(nullptr);
    RunningGame running(c.game);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    const pid_t pid = running.process.pid();
    // The window shows a moment before the game has made its segment private.
    const auto all_private_and_marked = [pid, since] {
        const std::vector<Segment> segments = segments_made_by(pid, since);
        return !segments.empty() &&
               std::all_of(segments.begin(), segments.end(), testsupport::private_and_marked);
    };
    EXPECT_TRUE(eventually(all_private_and_marked, kSegmentSettles_s))
        << "the frame's segments, by id and mode, are open to others, outlive a game that is "
           "killed, or are not there:"
        << testing::PrintToString(segments_made_by(pid, since));
    end_game(running, c.what);
    ASSERT_TRUE(running.process.wait_exit(kExitDeadline_s).has_value()) << "still running";
    EXPECT_TRUE(eventually([&] { return segments_made_by(pid, since).empty(); }, kSegmentSettles_s))
        << segments_made_by(pid, since).size() << " segments left behind";
}

INSTANTIATE_TEST_SUITE_P(Games, FrameMemory, testing::ValuesIn(game_endings()),
                         game_case_name<Ending>);

// ---- Crashes ---------------------------------------------------------------------------------

std::vector<SignalCase> crash_cases() {
    return every_game_with<NamedSignal>({{SIGSEGV, "SIGSEGV"},
                                         {SIGBUS, "SIGBUS"},
                                         {SIGFPE, "SIGFPE"},
                                         {SIGILL, "SIGILL"},
                                         {SIGABRT, "SIGABRT"},
                                         {SIGQUIT, "SIGQUIT"}});
}

// No core files from the crashes on purpose, where the system would keep them.
void keep_no_cores() {
    rlimit limit;
    getrlimit(RLIMIT_CORE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &limit);
}

class Crash : public testing::TestWithParam<SignalCase> {};

// A crash ends the game by its own signal, as a shell, a core dump and a crash reporter expect,
// with at most one line, which names the signal and blames neither the window nor the display;
// the window goes with the process.
TEST_P(Crash, EndsTheGameByItsOwnSignal) {
    const SignalCase c = GetParam();
    keep_no_cores();
    RunningGame running(c.game);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    kill(running.process.pid(), c.what.number);
    const auto result = running.process.wait_exit(kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after " << c.what.name;
    EXPECT_FALSE(result->exited) << "exited with status " << result->status;
    EXPECT_EQ(result->status, c.what.number);
    const std::string text = running.process.stderr_text();
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find("window"), std::string::npos) << text;
    EXPECT_EQ(text.find("display"), std::string::npos) << text;
    if (!text.empty()) {
        EXPECT_EQ(text.rfind(std::string(c.game.name) + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(c.what.name), std::string::npos) << text;
    }
    EXPECT_TRUE(eventually([&] { return game_windows_shown(running.display.name(), c.game) == 0; },
                           kExitDeadline_s))
        << "the game's window is still on the display";
}

INSTANTIATE_TEST_SUITE_P(Games, Crash, testing::ValuesIn(crash_cases()),
                         game_case_name<NamedSignal>);

// ---- Signals ignored from the start ----------------------------------------------------------

class StartedIgnoring : public testing::TestWithParam<SignalCase> {};

// nohup starts a program with SIGHUP ignored, and a shell starts `game &` with SIGINT and SIGQUIT
// ignored: the game keeps them so, and still ends on another signal as it always does.
TEST_P(StartedIgnoring, ASignalKeepsItIgnored) {
    const SignalCase c = GetParam();
    testsupport::VirtualDisplay display;
    // The game started as nohup starts a program: by a shell that ignores the signal first.
    testsupport::Launch ignoring;
    ignoring.launcher = {"sh", "-c", "trap '' " + std::to_string(c.what.number) + "; exec \"$0\""};
    GameProcess process(c.game.program, display.name(), ignoring);
    ASSERT_TRUE(wait_until_playing(process, c.game)) << process.stderr_text();
    EXPECT_TRUE(ignores(process.pid(), c.what.number)) << "the game took the signal over";
    kill(process.pid(), c.what.number);
    pause_for(kStillRunning_s);
    ASSERT_TRUE(process.running()) << "ended by the signal it was started ignoring";
    const int other = c.what.number == SIGTERM ? SIGINT : SIGTERM;
    send_handled_signal(process, other);
    expect_ended_by(process, other);
}

INSTANTIATE_TEST_SUITE_P(Games, StartedIgnoring,
                         testing::ValuesIn(every_game_with<NamedSignal>({{SIGHUP, "SIGHUP"},
                                                                         {SIGINT, "SIGINT"},
                                                                         {SIGTERM, "SIGTERM"},
                                                                         {SIGQUIT, "SIGQUIT"}})),
                         game_case_name<NamedSignal>);

// ---- Stopped and continued -------------------------------------------------------------------

const double kLanderStop_s = 4.0; // longer than the whole free fall, 55 ticks of 1/30 s
// Long enough for a game that ran the stopped time's ticks to show their outcome; a few ticks.
const double kAfterContinue_s = 0.15;
const double kOrbitshotStop_s = 8.0;
const double kCountdown_s = 60.0;
const double kCountdownSlack_s = 2.0; // a stop and continue may lose a tick or two, no more
const double kOrbitshotDeadline_s = 100.0;

// The lowest row of the craft's white hull between the walls and above the floor, or -1.
int craft_bottom(const Snapshot &s) {
    const int kWallX_px[] = {20, 620}, kFloorY_px = 460;
    for (int y = kFloorY_px - 1; y >= 0; --y)
        for (int x = kWallX_px[0] + 1; x < kWallX_px[1]; ++x) {
            const testsupport::Rgb c = s.at(x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200)
                return y;
        }
    return -1;
}

bool outcome_shown(const Snapshot &s, const Game &game) {
    return s.count(kOutcomeRed, 0, game.height / 2, game.width, game.height / 2 + 8) > 0;
}

// Stopped early in its fall for longer than the fall takes, the lander goes on from where it
// stopped: the craft is still in the air on continue, close to where it was.
TEST(StopAndContinue, LanderGoesOnFromWhereItStopped) {
    const int kFewTicksOfFall_px = 60;
    RunningGame running(kLander);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    const Snapshot before = running.process.grab();
    ASSERT_FALSE(outcome_shown(before, kLander)) << "the fall ended before the stop";
    kill(running.process.pid(), SIGSTOP);
    pause_for(kLanderStop_s);
    kill(running.process.pid(), SIGCONT);
    pause_for(kAfterContinue_s);
    const Snapshot after = running.process.grab();
    EXPECT_FALSE(outcome_shown(after, kLander)) << "the attempt ended at once on continue";
    const int was = craft_bottom(before), is = craft_bottom(after);
    ASSERT_GE(was, 0) << "no craft before the stop";
    EXPECT_GE(is, was) << "the craft rose";
    EXPECT_LE(is, was + kFewTicksOfFall_px) << "the craft fell on while the game was stopped";
}

// orbitshot's minute is a minute of play: the time the game was stopped is not counted.
TEST(StopAndContinue, OrbitshotCountdownLeavesOutTheStoppedTime) {
    RunningGame running(kOrbitshot);
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    const auto started = std::chrono::steady_clock::now();
    kill(running.process.pid(), SIGSTOP);
    pause_for(kOrbitshotStop_s);
    kill(running.process.pid(), SIGCONT);
    const auto result = running.process.wait_exit(kOrbitshotDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after " << kOrbitshotDeadline_s << " s";
    EXPECT_TRUE(result->exited);
    EXPECT_EQ(result->status, 0) << running.process.stderr_text();
    const double lasted =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_GT(lasted, kCountdown_s + kOrbitshotStop_s - kCountdownSlack_s)
        << "the stopped time was taken from the countdown";
}

class ContinueThread : public testing::TestWithParam<Game> {};

// A continue after a stop is taken by the main loop's thread, so that it is noticed before the
// loop's next look at its due ticks: every other thread (the game library's, the window's
// watcher) blocks SIGCONT, and the main thread takes it.
TEST_P(ContinueThread, OnlyTheMainLoopsThreadTakesIt) {
    RunningGame running(GetParam());
    ASSERT_TRUE(running.start()) << running.process.stderr_text();
    const pid_t pid = running.process.pid();
    EXPECT_TRUE(catches(pid, SIGCONT)) << "the game leaves a continue alone";
    const std::vector<pid_t> threads = threads_of(pid);
    EXPECT_GT(threads.size(), 1u) << "the game runs on one thread alone";
    for (const pid_t tid : threads) {
        const bool blocks = thread_blocks(pid, tid, SIGCONT);
        if (tid == pid)
            EXPECT_FALSE(blocks) << "the main thread never takes a continue";
        else
            EXPECT_TRUE(blocks) << "thread " << tid << " (" << thread_name(pid, tid)
                                << ") can take a continue";
    }
}

INSTANTIATE_TEST_SUITE_P(Games, ContinueThread, testing::ValuesIn(kGames), game_name);

} // namespace
