// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT
//
// A game started on a display that closes its first connections, as an X server that resets
// itself when its last client has gone does to one that comes in that moment: the game asks
// again and plays. A display that closes every connection is given up on, with one line that
// names it and what it answered. Meanwhile a connection closed under the game's greeting cannot
// end it by SIGPIPE. A game that is the only client of a display that ends with its last client
// holds its own connection until the game library has made its own, and plays.
#include "refusing_display.h"
#include "running_game.h"
#include "virtual_display.h"

#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using testsupport::GameProcess;
using testsupport::RefusingDisplay;
using testsupport::VirtualDisplay;

using namespace desktop_tests;

namespace {

// More connections than a game makes when it asks each way once (its own, the library's, and
// one to learn why a display failed): only a game that asks again gets through.
const int kRefusedAtFirst = 5;
// The connections a game makes once it has given up asking again: one to learn why, and the
// library's.
const int kRefusedOnceGivenUp = 2;

struct Refusal {
    const char *name;
    int refusals;     // connections closed before the display answers, or RefusingDisplay::kAlways
    const char *host; // put before the display's ":N": "unix" names the same local display
};

using RefusalCase = GameCase<Refusal>;

class StartOnARefusingDisplay : public testing::TestWithParam<RefusalCase> {};

TEST_P(StartOnARefusingDisplay, PlaysOnceItAnswersOrSaysWhy) {
    const RefusalCase c = GetParam();
    VirtualDisplay real;
    RefusingDisplay display(real.name(), c.what.refusals);
    const std::string name = c.what.host + display.name();
    if (!testsupport::x_library_takes_display_name(name)) {
        // No X program can use the name here, the harness neither: the game must not ask, and
        // must say why.
        testsupport::Launch unconnected;
        unconnected.connect_at_start = false;
        GameProcess process(c.game.program, name, unconnected);
        expect_one_line_and_failure(process, c.game);
        EXPECT_EQ(display.refused(), 0);
        EXPECT_EQ(process.stderr_text(), std::string(c.game.name) +
                                             ": cannot open the X display \"" + name +
                                             "\": not an X display name\n");
        return;
    }
    GameProcess process(c.game.program, name);
    if (c.what.refusals != RefusingDisplay::kAlways) {
        ASSERT_TRUE(wait_until_playing(process, c.game)) << process.stderr_text();
        EXPECT_EQ(display.refused(), c.what.refusals);
        EXPECT_EQ(process.stderr_text(), "");
        EXPECT_FALSE(ignores(process.pid(), SIGPIPE)) << "SIGPIPE is left ignored in play";
        return;
    }
    expect_one_line_and_failure(process, c.game);
    EXPECT_EQ(process.stderr_text(),
              std::string(c.game.name) + ": cannot open the X display \"" + name +
                  "\": the X server closed the connection before it was set up\n");
}

INSTANTIATE_TEST_SUITE_P(Games, StartOnARefusingDisplay,
                         testing::ValuesIn(every_game_with<Refusal>(
                             {{"RefusedFiveTimes", kRefusedAtFirst, ""},
                              {"RefusedAlways", RefusingDisplay::kAlways, ""},
                              {"UnixRefusedFiveTimes", kRefusedAtFirst, "unix"},
                              {"UnixRefusedAlways", RefusingDisplay::kAlways, "unix"}})),
                         game_case_name<Refusal>);

class AskingARefusingDisplay : public testing::TestWithParam<Game> {};

// The game's signals are read once it has been refused, and count as read while it asked again
// only if it is refused more often afterwards than it is once it has given up.
TEST_P(AskingARefusingDisplay, IgnoresSigpipeMeanwhile) {
    const Game game = GetParam();
    VirtualDisplay real;
    RefusingDisplay display(real.name(), RefusingDisplay::kAlways);
    GameProcess process(game.program, display.name());
    ASSERT_TRUE(eventually([&] { return display.refused() > 0; }, kExitDeadline_s))
        << "the game never asked the display";
    const int refused = display.refused();
    const bool ignored = ignores(process.pid(), SIGPIPE);
    ASSERT_TRUE(eventually([&] { return display.refused() > refused + kRefusedOnceGivenUp; },
                           kExitDeadline_s))
        << "the game was no longer asking again when its signals were read";
    EXPECT_TRUE(ignored) << "a connection closed under the game's greeting ends it by SIGPIPE";
    expect_one_line_and_failure(process, game);
}

INSTANTIATE_TEST_SUITE_P(Games, AskingARefusingDisplay, testing::ValuesIn(kGames), game_name);

class StartAsTheOnlyClient : public testing::TestWithParam<Game> {};

// Started on a display that ends as soon as its last client has gone (Xvfb -terminate), with
// no other client, the game plays only if its own connection stays open until the library has
// made its own. The harness connects only once the game holds two connections, or has ended.
TEST_P(StartAsTheOnlyClient, HoldsTheDisplayUntilTheLibraryHasItsOwnConnection) {
    const Game game = GetParam();
    VirtualDisplay display(VirtualDisplay::LastClientGone::ends);
    testsupport::Launch alone;
    alone.connect_at_start = false;
    GameProcess process(game.program, display.name(), alone);
    ASSERT_TRUE(eventually([&] { return sockets_open(process.pid()) >= 2 || !process.running(); },
                           kExitDeadline_s))
        << "the game neither connected twice nor ended";
    ASSERT_TRUE(process.running()) << "the game ended: " << process.stderr_text();
    process.connect();
    EXPECT_TRUE(wait_until_playing(process, game)) << process.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Games, StartAsTheOnlyClient, testing::ValuesIn(kGames), game_name);

} // namespace
