// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Every start of the Windows programs under Wine shows the game: the three programs started in
// turn, again and again, each start to its first frame.
#include "steps.h"
#include "windows_game.h"

#include <string>

namespace windows_tests {
namespace {

// A start that blocks in the game library's window thread, waiting for a message that Wine never
// gives, hangs before the game's window shows. When the library waited in GetMessage, 3 starts in
// 20 hung; on a busy machine later, 4 in 185, all of them wellfight's (4 of its 63 starts). The
// three programs share the library, so their starts count alike: after n starts a hang of one
// start in seven is seen with probability 1 - (6/7)^n, and 30 starts (10 rounds of the three) see
// it with probability 1 - (6/7)^30 = 0.990; one in 46 they see with probability
// 1 - (45/46)^30 = 0.48 only. A start to its first frame takes two to three seconds under Wine on
// two cores: the 30 and the prefix take about 80 s.
const int kRounds = 10;

TEST(EveryStart, ShowsTheFirstFrame) {
    for (int round = 1; round <= kRounds; ++round)
        for (const Game *game : {&kOrbitshot, &kWellfight, &kLander}) {
            SCOPED_TRACE(std::string(game->name) + ", start " + std::to_string(round) + " of " +
                         std::to_string(kRounds));
            RunningGame running(*game);
            ASSERT_TRUE(running.show_window()) << "no window within " << kWindowDeadline_s << " s "
                                               << running.process.stderr_text();
            ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s))
                << "its window showed, but no frame within " << kPictureDeadline_s << " s "
                << running.process.stderr_text();
            // The program is killed as it goes out of scope: its ends are the tables' rows, and a
            // program that has ended by itself holds the next start under Wine back by ten
            // seconds at times.
        }
}

} // namespace
} // namespace windows_tests
