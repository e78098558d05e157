// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "windows_game.h"

#include "keys.h"
#include "steps.h"
#include "window_properties.h"

#include <algorithm>
#include <fstream>
#include <future>
#include <string>

namespace windows_tests {

namespace {

const double kTitlePoll_s = 0.05;
const int kTitlePolls = 400;           // 20 s
const double kOptionDeadline_s = 60.0; // Wine starts a program in a second or two when idle
// Wine's DirectInput left out of the prefix's libraries: the game's keyboard cannot be installed.
const char kWithoutDirectInput[] = "WINEDLLOVERRIDES=mscoree,mshtml=;dinput,dinput8=";
// What every game says then, after its name: the same line for the same failure, and as the
// game library gives no reason for it, that it did not say why.
const char kNoKeyboard[] = "cannot install the keyboard: the game library did not say why";
const double kFailurePoll_s = 0.05;
const int kFailurePolls = 1200; // 60 s
// Another program's window, which holds the foreground while a game starts, and how long it holds
// it after the game's window has shown at its size: beyond the game's install of its keyboard,
// which follows at once, on a loaded machine too.
const char kForegroundHolderTitle[] = "Foreground holder";
const char kHeldAfterTheWindow_s[] = "5";
// The other program's end: its own minute for the game's window, and more.
const double kHolderDeadline_s = kWindowDeadline_s + 30.0;

std::unique_ptr<testsupport::WineDesktop> shared_desktop;

std::string without_carriage_returns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

} // namespace

const Game kOrbitshot{"orbitshot", ORBITSHOT_LINUX_PROGRAM, 800, 600, "Orbitshot"};
const Game kWellfight{"wellfight", WELLFIGHT_LINUX_PROGRAM, 800, 600, "Wellfight"};
const Game kLander{"lander", LANDER_LINUX_PROGRAM, 640, 480, "Lander"};

std::string windows_program(const Game &game) {
    return std::string(WINDOWS_PROGRAMS_DIR) + "/" + game.name + ".exe";
}

void WineEnvironment::SetUp() {
    shared_desktop = std::make_unique<testsupport::WineDesktop>();
}

void WineEnvironment::TearDown() {
    shared_desktop.reset();
}

testsupport::WineDesktop &desktop() {
    return *shared_desktop;
}

RunningGame::RunningGame(const Game &g)
    : game(g), process(windows_program(g), desktop().display_name(), desktop().launch()) {}

bool RunningGame::show_window() {
    if (!process.wait_for_window(game.width, game.height, kWindowDeadline_s))
        return false;
    process.focus();
    return true;
}

void PrintTo(const Case &c, std::ostream *out) {
    *out << c.name;
}

std::string case_name(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

void expect_ends_with_status_zero(testsupport::GameProcess &process, double timeout_s) {
    const auto result = process.wait_exit(timeout_s);
    ASSERT_TRUE(result) << "the program did not end";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 0) << process.stderr_text();
}

void window_at_its_size_with_its_title(const Game &game) {
    ASSERT_TRUE(std::ifstream(windows_program(game)).good()) << windows_program(game);
    RunningGame running(game);
    ASSERT_TRUE(running.show_window())
        << "no " << game.width << "x" << game.height << " window " << running.process.stderr_text();
    // Wine names the window a moment after it shows.
    std::string title;
    for (int poll = 0; poll < kTitlePolls && title != game.title; ++poll) {
        title =
            testsupport::read_window_properties(desktop().display_name(), running.process.window())
                .title;
        testsupport::pause_for(kTitlePoll_s);
    }
    EXPECT_EQ(title, game.title);
}

void escape_ends_it(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s));
    const auto result = testsupport::quit_with_escape(running.process, kExitDeadline_s);
    ASSERT_TRUE(result) << "Escape did not end it";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 0) << running.process.stderr_text();
}

// Another program holds the foreground while the game starts, as one that comes up at the same
// moment does (its own window, taken to the front again and again), from before the game starts
// until a while after its window has shown, and then ends: the foreground goes back to the game,
// with no activation of its window, which stayed its thread's active one. Escape, pressed as a
// player does, must end it: the game takes its keyboard even so.
void escape_ends_it_after_another_program_held_the_foreground(const Game &game) {
    auto holder = std::async(std::launch::async, [&game] {
        return desktop().run_to_end(FOREGROUND_HOLDER_PROGRAM,
                                    {game.title, std::to_string(game.width),
                                     std::to_string(game.height), kHeldAfterTheWindow_s},
                                    kHolderDeadline_s);
    });
    bool holding = false;
    for (int poll = 0; poll < kFailurePolls && !holding; ++poll) {
        holding =
            !testsupport::managed_windows_titled(desktop().display_name(), kForegroundHolderTitle)
                 .empty();
        if (!holding)
            testsupport::pause_for(kFailurePoll_s);
    }
    ASSERT_TRUE(holding) << "the other program's window did not show";
    RunningGame running(game);
    ASSERT_TRUE(running.process.wait_for_window(game.width, game.height, kWindowDeadline_s))
        << running.process.stderr_text();
    const testsupport::ProgramOutput held = holder.get();
    ASSERT_TRUE(held.ended) << "the other program still held the foreground";
    ASSERT_EQ(held.status, 0) << held.err;
    ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s));
    const auto result = testsupport::quit_with_escape(running.process, kExitDeadline_s);
    ASSERT_TRUE(result) << "Escape did not end it";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 0) << running.process.stderr_text();
}

void close_button_ends_it(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s));
    running.process.close_window();
    expect_ends_with_status_zero(running.process, kExitDeadline_s);
}

// Alt+F4, as a player presses it: Alt held, F4 tapped.
void alt_f4_ends_it(const Game &game) {
    RunningGame running(game);
    ASSERT_TRUE(running.show_window()) << running.process.stderr_text();
    ASSERT_TRUE(testsupport::wait_for_first_frame(running.process, kPictureDeadline_s));
    running.process.key(XK_Alt_L, true);
    running.process.tap_key(XK_F4);
    running.process.key(XK_Alt_L, false);
    expect_ends_with_status_zero(running.process, kExitDeadline_s);
}

// A start that fails says why on stderr and in a message box, which holds the program until the
// player dismisses it (Return, as on the box's one button); the program then ends with status 1.
// Every game says it in the same words.
void failed_start_says_why_in_a_message_box(const Game &game) {
    testsupport::Launch launch = desktop().launch();
    launch.environment.push_back(kWithoutDirectInput);
    testsupport::GameProcess process(windows_program(game), desktop().display_name(), launch);
    const std::string why = std::string(game.name) + ": cannot install the keyboard: ";
    for (int poll = 0; poll < kFailurePolls && process.running() &&
                       process.stderr_text().find(why) == std::string::npos;
         ++poll)
        testsupport::pause_for(kFailurePoll_s);
    ASSERT_NE(process.stderr_text().find(why), std::string::npos) << process.stderr_text();
    // The box bears the program's name.
    bool boxed = false;
    for (int poll = 0; poll < kFailurePolls && process.running() && !boxed; ++poll) {
        boxed = !testsupport::managed_windows_titled(desktop().display_name(), game.name).empty();
        if (!boxed)
            testsupport::pause_for(kFailurePoll_s);
    }
    ASSERT_TRUE(boxed) << "it ended without a message box";
    // The box says what stderr says after the program's name: what failed, and why (read by a
    // Windows program in the prefix: X sees none of the controls in the box).
    const std::string err = without_carriage_returns(process.stderr_text());
    const size_t line_start = err.find(why) + std::string(game.name).size() + 2;
    const std::string line = err.substr(line_start, err.find('\n', line_start) - line_start);
    EXPECT_EQ(line, kNoKeyboard) << "stderr: " << err;
    const testsupport::ProgramOutput box =
        desktop().run_to_end(MESSAGE_BOX_TEXT_PROGRAM, {game.name}, kOptionDeadline_s);
    ASSERT_TRUE(box.ended) << "the box's text was not read in " << kOptionDeadline_s << " s";
    EXPECT_EQ(box.status, 0) << box.err;
    EXPECT_EQ(without_carriage_returns(box.out), line + "\n") << "the message box's text";
    for (int poll = 0; poll < kFailurePolls && process.running(); ++poll)
        process.tap_key(XK_Return);
    const auto result = process.wait_exit(kExitDeadline_s);
    ASSERT_TRUE(result) << "the message box did not end it";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 1);
}

void answers_as_on_linux(const Game &game, const std::vector<std::string> &args, int status) {
    ASSERT_TRUE(std::ifstream(windows_program(game)).good()) << windows_program(game);
    testsupport::Command linux_command;
    linux_command.argv = {game.linux_program};
    linux_command.argv.insert(linux_command.argv.end(), args.begin(), args.end());
    const testsupport::ProgramOutput expected =
        testsupport::run_to_end(linux_command, kOptionDeadline_s);
    ASSERT_TRUE(expected.ended);
    ASSERT_EQ(expected.status, status) << "the Linux build";
    const testsupport::ProgramOutput run =
        desktop().run_to_end(windows_program(game), args, kOptionDeadline_s);
    ASSERT_TRUE(run.ended) << "still running after " << kOptionDeadline_s << " s";
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(without_carriage_returns(run.out), expected.out);
    EXPECT_EQ(without_carriage_returns(run.err), expected.err);
}

std::vector<Case> common_cases() {
    return {
        {"WindowAtItsSizeWithItsTitle", window_at_its_size_with_its_title},
        {"EscapeEndsIt", escape_ends_it},
        {"EscapeEndsItAfterAnotherProgramHeldTheForeground",
         escape_ends_it_after_another_program_held_the_foreground},
        {"CloseButtonEndsIt", close_button_ends_it},
        {"AltF4EndsIt", alt_f4_ends_it},
        {"FailedStartSaysWhyInAMessageBox", failed_start_says_why_in_a_message_box},
        {"Help", [](const Game &g) { answers_as_on_linux(g, {"--help"}, 0); }},
        {"Version", [](const Game &g) { answers_as_on_linux(g, {"--version"}, 0); }},
        {"WrongOption", [](const Game &g) { answers_as_on_linux(g, {"--bogus"}, 2); }},
    };
}

} // namespace windows_tests
