// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT
//
// A game started on a display that closes its first connections, as an X server that resets
// itself when its last client has gone does to one that comes in that moment: the game asks
// again and plays. A display that closes every connection is given up on, with one line that
// names it and what it answered.
#include "refusing_display.h"
#include "running_game.h"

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

struct Refusal {
    const char *name;
    int refusals; // connections closed before the display answers, or RefusingDisplay::kAlways
};

using RefusalCase = GameCase<Refusal>;

class StartOnARefusingDisplay : public testing::TestWithParam<RefusalCase> {};

TEST_P(StartOnARefusingDisplay, PlaysOnceItAnswersOrSaysWhy) {
    const RefusalCase c = GetParam();
    VirtualDisplay real;
    RefusingDisplay display(real.name(), c.what.refusals);
    GameProcess process(c.game.program, display.name());
    if (c.what.refusals != RefusingDisplay::kAlways) {
        ASSERT_TRUE(wait_until_playing(process, c.game)) << process.stderr_text();
        EXPECT_EQ(display.refused(), c.what.refusals);
        EXPECT_EQ(process.stderr_text(), "");
        return;
    }
    expect_one_line_and_failure(process, c.game);
    EXPECT_EQ(process.stderr_text(),
              std::string(c.game.name) + ": cannot open the X display \"" + display.name() +
                  "\": the X server closed the connection before it was set up\n");
}

INSTANTIATE_TEST_SUITE_P(
    Games, StartOnARefusingDisplay,
    testing::ValuesIn(every_game_with<Refusal>({{"RefusedFiveTimes", kRefusedAtFirst},
                                                {"RefusedAlways", RefusingDisplay::kAlways}})),
    game_case_name<Refusal>);

} // namespace
