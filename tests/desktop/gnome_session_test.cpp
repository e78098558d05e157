// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Each real game in a GNOME session as players have it today: GNOME's compositor, mutter, as a
// Wayland compositor, the game on its Xwayland. The window comes up as the desktop expects it,
// takes the keyboard and the pointer, ends well when the desktop closes it, and ends with one
// line, leaving nothing behind, when the compositor dies under it.
#include "game_process.h"
#include "gnome_session.h"
#include "running_game.h"
#include "steps.h"
#include "window_properties.h"

#include "keys.h"
#include <algorithm>
#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using testsupport::GameProcess;
using testsupport::GnomeSession;
using testsupport::Rgb;
using testsupport::Snapshot;

using namespace desktop_tests;

namespace {

const int kIconSize_px = 48;          // the largest window icon, listed first
const double kFocusDeadline_s = 10.0; // from the window's showing to the focus the desktop gives
const double kPointerDeadline_s = 10.0;
const Rgb kWhite{255, 255, 255}, kRed{255, 0, 0};

// One session for the cases of a test suite: mutter takes a second or two to start, and a case
// leaves it as it found it, its game gone. A session that cannot start fails every case.
class SharedSession : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        try {
            session_ = std::make_unique<GnomeSession>();
        } catch (const std::exception &e) {
            failure_ = e.what();
        }
    }
    static void TearDownTestSuite() { session_.reset(); }
    void SetUp() override {
        if (!session_)
            FAIL() << failure_;
    }
    static const std::string &display() { return session_->display_name(); }

  private:
    static inline std::unique_ptr<GnomeSession> session_;
    static inline std::string failure_;
};

// ---- The window, the keyboard and the desktop's close ----------------------------------------

class InGnome : public SharedSession, public testing::WithParamInterface<Game> {};

TEST_P(InGnome, WindowComesUpAtItsSizeWithItsTitleClassIconAndTheKeyboard) {
    const Game game = GetParam();
    GameProcess process(game.program, display());
    // The game names its window once the window is there, before its first frame.
    ASSERT_TRUE(wait_until_playing(process, game))
        << "no window of " << game.width << " × " << game.height << " with a frame in it\n"
        << process.stderr_text();
    const auto props = testsupport::read_window_properties(display(), process.window());
    EXPECT_EQ(props.title, testsupport::desktop_entry_value(desktop_entry(game), "Name"));
    EXPECT_EQ(props.instance_name, game.name);
    EXPECT_EQ(props.class_name,
              testsupport::desktop_entry_value(desktop_entry(game), "StartupWMClass"));
    ASSERT_GE(props.icon.size(), 2u + kIconSize_px * kIconSize_px);
    EXPECT_EQ(props.icon[0], unsigned(kIconSize_px));
    EXPECT_EQ(props.icon[1], unsigned(kIconSize_px));
    EXPECT_TRUE(
        eventually([&] { return process.focused_window() == process.window(); }, kFocusDeadline_s))
        << "the desktop did not give the new window " << process.window()
        << " the keyboard; it is with " << process.focused_window();
}

// The keyboard goes where the desktop put it: the test does not give it to the window.
TEST_P(InGnome, EscapeFromTheKeyboardEndsItWithStatusZero) {
    const Game game = GetParam();
    GameProcess process(game.program, display());
    ASSERT_TRUE(wait_until_playing(process, game)) << process.stderr_text();
    ASSERT_TRUE(
        eventually([&] { return process.focused_window() == process.window(); }, kFocusDeadline_s))
        << "the desktop did not give the new window " << process.window()
        << " the keyboard; it is with " << process.focused_window();
    const auto result = testsupport::quit_with_escape(process, kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after Escape";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(process.stderr_text(), "");
}

// A taskbar's or an overview's close goes to the window manager, which asks the window.
TEST_P(InGnome, DesktopsCloseEndsItWithStatusZeroAndAQuietStderr) {
    const Game game = GetParam();
    GameProcess process(game.program, display());
    ASSERT_TRUE(wait_until_playing(process, game)) << process.stderr_text();
    process.ask_desktop_to_close();
    const auto result = process.wait_exit(kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after the desktop's close";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(process.stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, InGnome, testing::ValuesIn(kGames), game_name);

// ---- The pointer -------------------------------------------------------------------------------

// Where the pointer goes in the window, and how the game shows that it is there.
struct PointerSpot {
    const char *name;
    int x, y;
    int seen_x, seen_y; // a pixel that turns the colour when the game has seen the pointer
    Rgb colour;
};

// The lander is played with the keyboard alone; the other two follow the pointer. orbitshot's
// gun turns its white barrel towards it (a pixel 10 pixels out from the gun's centre at
// (400, 300)); wellfight draws a red ring of radius 5 around it.
std::vector<GameCase<PointerSpot>> pointer_cases() {
    const Game &orbitshot = kGames[0], &wellfight = kGames[1];
    return {
        {orbitshot, {"Right", 700, 300, 410, 300, kWhite}},
        {orbitshot, {"Left", 100, 300, 390, 300, kWhite}},
        {wellfight, {"BottomLeft", 150, 450, 155, 450, kRed}},
        {wellfight, {"TopRight", 650, 120, 650, 115, kRed}},
    };
}

class PointerInGnome : public SharedSession,
                       public testing::WithParamInterface<GameCase<PointerSpot>> {};

// The pointer comes to rest as a hand brings it, with a last step of a pixel, and again until
// the game shows it: the library may take a lone jump, the first after start-up, as a move from
// somewhere else.
TEST_P(PointerInGnome, ReachesTheGame) {
    const GameCase<PointerSpot> c = GetParam();
    GameProcess process(c.game.program, display());
    ASSERT_TRUE(wait_until_playing(process, c.game)) << process.stderr_text();
    const bool seen = eventually(
        [&] {
            process.move_pointer(c.what.x - 1, c.what.y);
            process.move_pointer(c.what.x, c.what.y);
            return process.grab(c.what.seen_x, c.what.seen_y, 1, 1).at(0, 0) == c.what.colour;
        },
        kPointerDeadline_s);
    EXPECT_TRUE(seen) << "the game did not show the pointer at " << c.what.x << ", " << c.what.y;
}

INSTANTIATE_TEST_SUITE_P(Games, PointerInGnome, testing::ValuesIn(pointer_cases()),
                         game_case_name<PointerSpot>);

// ---- A compositor that dies --------------------------------------------------------------------

class CompositorDies : public testing::TestWithParam<Game> {};

// The game's display goes with the compositor: the game says so in one line and fails, and its
// frame's shared memory goes with it. The session is the case's own.
TEST_P(CompositorDies, EndsTheGameWithOneLineAndNoMemoryLeftBehind) {
    const Game game = GetParam();
    const std::time_t since = std::time(nullptr);
    GnomeSession session;
    GameProcess process(game.program, session.display_name());
    ASSERT_TRUE(wait_until_playing(process, game)) << process.stderr_text();
    const pid_t pid = process.pid();
    ASSERT_TRUE(
        eventually([&] { return !segments_made_by(pid, since).empty(); }, kSegmentSettles_s))
        << "the game made no frame memory to look after";
    process.disconnect();
    session.kill_compositor();
    expect_one_line_and_failure(process, game);
    EXPECT_TRUE(eventually([&] { return segments_made_by(pid, since).empty(); }, kSegmentSettles_s))
        << segments_made_by(pid, since).size() << " segments left behind";
}

INSTANTIATE_TEST_SUITE_P(Games, CompositorDies, testing::ValuesIn(kGames), game_name);

} // namespace
