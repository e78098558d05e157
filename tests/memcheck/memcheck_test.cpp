// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Each game's real program under valgrind's memcheck, in a real window on a private virtual
// display: started and played as its end-to-end tests play it, for a few seconds, then quit with
// Escape. A game fails when valgrind reports any error (invalid read or write, use of an
// uninitialised value, bad free, ...) or when it does not end by itself with status 0. There are
// no suppressions of our own. Leaks are not looked at here: the AddressSanitizer build checks
// them. Valgrind's report of each game is kept as GAME.memcheck.log in MEMCHECK_LOG_DIR.
#include <gtest/gtest.h>

#include "lander/tests/play.h"
#include "orbitshot/tests/play.h"
#include "steps.h"
#include "virtual_display.h"
#include "wellfight/tests/play.h"

#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using testsupport::GameProcess;

// Valgrind starts a program slowly and runs it many times slower than usual.
const double kValgrindSlowness = 10;
// The exit status valgrind gives when it has reported an error, which no game uses.
const int kErrorStatus = 99;
const double kExitTimeout_s = 18;

struct Game {
    const char *name;
    const char *program;
    void (*play)(GameProcess &game); // starts the game and plays it a while
};

std::ostream &operator<<(std::ostream &out, const Game &g) {
    return out << g.name;
}

void play_orbitshot(GameProcess &game) {
    if (!orbitshot_play::start(game))
        throw std::runtime_error("no window with the countdown on it");
    orbitshot_play::play_a_while(game);
}

void play_wellfight(GameProcess &game) {
    if (!wellfight_play::start(game))
        throw std::runtime_error("no window");
    wellfight_play::play_a_while(game);
}

void play_lander(GameProcess &game) {
    if (!lander_play::start(game))
        throw std::runtime_error("no window with the first frame in it");
    lander_play::play_a_while(game);
}

const Game kGames[] = {{"orbitshot", ORBITSHOT_PROGRAM, play_orbitshot},
                       {"wellfight", WELLFIGHT_PROGRAM, play_wellfight},
                       {"lander", LANDER_PROGRAM, play_lander}};

testsupport::Launch under_valgrind(const std::string &log_path) {
    testsupport::Launch launch;
    launch.launcher = {VALGRIND_PROGRAM,
                       "--tool=memcheck",
                       "--leak-check=no",
                       "--track-origins=yes",
                       "--num-callers=40",
                       "--read-inline-info=yes",
                       "--error-exitcode=" + std::to_string(kErrorStatus),
                       "--log-file=" + log_path};
    launch.slowness = kValgrindSlowness;
    return launch;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Valgrind's closing line: the errors it found and those its own suppressions (for the C
// library and the loader) took away, so that a pass can be seen to hide nothing.
std::string error_summary(const std::string &log) {
    const std::string::size_type at = log.rfind("ERROR SUMMARY:");
    if (at == std::string::npos)
        return "no error summary";
    return log.substr(at, log.find('\n', at) - at);
}

class Memcheck : public ::testing::TestWithParam<Game> {};

TEST_P(Memcheck, PlaysAndQuitsWithoutAMemoryError) {
    const Game &g = GetParam();
    const std::string log_path = std::string(MEMCHECK_LOG_DIR) + "/" + g.name + ".memcheck.log";
    testsupport::VirtualDisplay display;
    GameProcess game(g.program, display.name(), under_valgrind(log_path));
    try {
        g.play(game);
    } catch (const std::exception &e) {
        ADD_FAILURE() << g.name << ": " << e.what();
    }
    const auto result = testsupport::quit_with_escape(game, kExitTimeout_s);
    const std::string log = read_file(log_path);
    std::cout << g.name << ": " << error_summary(log) << " (report " << log_path << ")\n";
    ASSERT_TRUE(result) << g.name << " still runs after Escape";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    if (result->status == kErrorStatus) {
        ADD_FAILURE() << "valgrind reports errors:\n" << log;
        return;
    }
    EXPECT_EQ(result->status, 0) << game.stderr_text();
    if (HasFailure())
        std::cout << log;
}

INSTANTIATE_TEST_SUITE_P(Games, Memcheck, ::testing::ValuesIn(kGames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
