// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The Windows programs as their tests under Wine meet them: one desktop and one Wine prefix for
// the whole test program (its gtest environment), each game's program from the folder the build
// was given, and the checks that every game's table shares.
#pragma once

#include "game_process.h"
#include "wine_desktop.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace windows_tests {

// How long a check waits for what it looks for: far beyond what a loaded machine needs, Wine's
// start of a program included.
const double kWindowDeadline_s = 60.0;
const double kPictureDeadline_s = 30.0;
const double kExitDeadline_s = 30.0;

struct Game {
    const char *name;
    const char *linux_program; // the Linux build, whose answers to options the Windows one gives
    int width, height;         // the window's inside, pixels
    const char *title;
};

extern const Game kOrbitshot, kWellfight, kLander;

// The Windows program of the game: GAME.exe in the folder the build was given.
std::string windows_program(const Game &game);

// The desktop and the prefix every test shares, made once for the test program.
class WineEnvironment : public testing::Environment {
  public:
    void SetUp() override;
    void TearDown() override;
};
testsupport::WineDesktop &desktop();

// A game's Windows program started under Wine on the shared desktop.
struct RunningGame {
    explicit RunningGame(const Game &g);
    // Waits for its window at its size and gives it the keyboard; false when none comes.
    bool show_window();

    Game game;
    testsupport::GameProcess process;
};

// One row of a game's table: a check of the game, by name.
struct Case {
    const char *name;
    std::function<void(const Game &)> check;
};

void PrintTo(const Case &c, std::ostream *out);
std::string case_name(const testing::TestParamInfo<Case> &info);

// The checks every game's table has.
// The window shows at the game's size with its title.
void window_at_its_size_with_its_title(const Game &game);
// Escape, held, ends the program with status 0.
void escape_ends_it(const Game &game);
// Escape ends it too when another program held the foreground while it started.
void escape_ends_it_after_another_program_held_the_foreground(const Game &game);
// The window's close button ends the program with status 0.
void close_button_ends_it(const Game &game);
// Alt+F4 ends the program with status 0.
void alt_f4_ends_it(const Game &game);
// A start that fails says why in a message box and ends with status 1.
void failed_start_says_why_in_a_message_box(const Game &game);
// The answer to the command line (CRLF read as LF) is the Linux build's, and so is the status,
// which must be the one given.
void answers_as_on_linux(const Game &game, const std::vector<std::string> &args, int status);

// The rows of those checks, for the game's table.
std::vector<Case> common_cases();

// Expects the program to end by itself within the deadline with status 0.
void expect_ends_with_status_zero(testsupport::GameProcess &process, double timeout_s);

} // namespace windows_tests
