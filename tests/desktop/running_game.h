// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The three real programs as the desktop tests start them: each game in a real window on a
// display of its own, and the ways its end is checked.
#pragma once

#include "game_process.h"
#include "shared_memory.h"
#include "virtual_display.h"

#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktop_tests {

const double kExitDeadline_s = 10.0;    // generous: a busy machine only makes it slower
const double kFrameDeadline_s = 20.0;   // from the window to the first frame drawn in it
const double kOutcomeDeadline_s = 30.0; // lander's free fall to its first outcome message
const testsupport::Rgb kOutcomeRed{255, 0, 0};
// The X server lets go of a client's segment soon after the client goes, and a game makes its
// segment private soon after its window shows; a busy machine only makes either slower.
const double kSegmentSettles_s = 10.0;

struct Game {
    const char *name;
    const char *program;
    int width, height;
};

const Game kGames[] = {
    {"orbitshot", ORBITSHOT_PROGRAM, 800, 600},
    {"wellfight", WELLFIGHT_PROGRAM, 800, 600},
    {"lander", LANDER_PROGRAM, 640, 480},
};
inline const Game &kOrbitshot = kGames[0];
inline const Game &kLander = kGames[2];

void PrintTo(const Game &game, std::ostream *out);
std::string game_name(const testing::TestParamInfo<Game> &info);

// A row of a table of test cases that every game goes through: the game, and one case of a
// kind that has a name.
template <class Case> struct GameCase {
    Game game;
    Case what;
};

template <class Case> void PrintTo(const GameCase<Case> &c, std::ostream *out) {
    *out << c.game.name << " " << c.what.name;
}

// The test's name for a row: the game's and the case's, as in lander_SIGHUP.
template <class Case>
std::string game_case_name(const testing::TestParamInfo<GameCase<Case>> &info) {
    return std::string(info.param.game.name) + "_" + info.param.what.name;
}

// Every game with every case, game after game.
template <class Case>
std::vector<GameCase<Case>> every_game_with(std::initializer_list<Case> cases) {
    std::vector<GameCase<Case>> rows;
    for (const Game &game : kGames)
        for (const Case &c : cases)
            rows.push_back({game, c});
    return rows;
}

struct NamedSignal {
    int number;
    const char *name;
};
using SignalCase = GameCase<NamedSignal>;
std::string desktop_entry(const Game &game);

// A game in a real window on a display of its own, past its first frame.
struct RunningGame {
    explicit RunningGame(const Game &g) : game(g), process(g.program, display.name()) {}

    // Waits for the window and for its first frame (anything but black): by then the game is
    // in its main loop, polling its input.
    bool start();
    // The lander's outcome message in red across the middle of the window.
    bool wait_for_outcome();

    Game game;
    testsupport::VirtualDisplay display;
    testsupport::GameProcess process;
};

// Waits for the game's window and its first frame; false when either does not show.
bool wait_until_playing(testsupport::GameProcess &process, const Game &game);

void destroy_window(RunningGame &running);

// How many viewable top-level windows of the game's size the display shows.
int game_windows_shown(const std::string &display_name, const Game &game);

// Whether the process has a handler of its own for sig, or ignores it (/proc's SigCgt, SigIgn).
bool catches(pid_t pid, int sig);
bool ignores(pid_t pid, int sig);

// How many sockets the process holds open, from /proc/PID/fd.
int sockets_open(pid_t pid);

// The ids of the process's threads, from /proc/PID/task; the main thread's is the pid.
std::vector<pid_t> threads_of(pid_t pid);
// A thread's name, as /proc shows it.
std::string thread_name(pid_t pid, pid_t tid);
// Whether the thread blocks sig (SigBlk in /proc/PID/task/TID/status).
bool thread_blocks(pid_t pid, pid_t tid, int sig);

// Sends an ending signal that the game must handle itself: a test of the game's own ending must
// not pass on the default action, which also ends the process by the signal without a word.
void send_handled_signal(testsupport::GameProcess &process, int sig);

// Expects the program to have been ended by the signal itself, as a shell reports it.
void expect_ended_by(testsupport::GameProcess &process, int sig);

using testsupport::Segment;
using testsupport::segments_made_by;

// Holds the display's X server for a connection of the test's own (XGrabServer), for as long as
// it lives: every other client's call that waits for the server's answer, a game's as it draws
// or closes its window, waits until it goes. Throws when the display cannot be opened.
class HeldServer {
  public:
    explicit HeldServer(const std::string &display_name);
    ~HeldServer();
    HeldServer(const HeldServer &) = delete;
    HeldServer &operator=(const HeldServer &) = delete;

  private:
    void *display_; // the connection, an Xlib Display
};

// Polls until the test passes or timeout_s runs out; whether it passed. A test that passed is
// not run again: one that acts (moves the pointer) may answer otherwise the next time.
bool eventually(const std::function<bool()> &test, double timeout_s);

// Expects status 1 and one line on stderr that names the game.
void expect_one_line_and_failure(testsupport::GameProcess &process, const Game &game);

} // namespace desktop_tests
