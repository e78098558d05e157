// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The games as the Debian package ships them: each program, unpacked from the package and started
// by its desktop entry's command, opens its window on a private X display, carries the window
// class its desktop entry names, and leaves with Escape.
#include "game_process.h"
#include "steps.h"
#include "virtual_display.h"
#include "window_properties.h"

#include "keys.h"
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

const double kFirstFrameTimeout_s = 10.0;

struct PackagedGame {
    const char *name;
    int width, height;
};

const PackagedGame kGames[] = {
    {"orbitshot", 800, 600},
    {"wellfight", 800, 600},
    {"lander", 640, 480},
};

void PrintTo(const PackagedGame &game, std::ostream *out) {
    *out << game.name;
}

class PackagedProgram : public testing::TestWithParam<PackagedGame> {};

TEST_P(PackagedProgram, StartsFromItsDesktopEntryAndLeavesWithEscape) {
    const PackagedGame game = GetParam();
    const std::string root = PACKAGE_ROOT;
    const std::string entry =
        root + "/usr/share/applications/io.github.arcadetrio." + game.name + ".desktop";
    const std::string command = testsupport::desktop_entry_value(entry, "Exec");
    ASSERT_EQ(command, game.name) << "in " << entry;
    // The command is looked up on PATH, where the package puts the program.
    const std::string program = root + "/" + PACKAGE_PROGRAM_DIR + "/" + command;
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;

    testsupport::VirtualDisplay display;
    testsupport::GameProcess process(program, display.name());
    ASSERT_TRUE(process.wait_for_window(game.width, game.height)) << process.stderr_text();
    ASSERT_TRUE(testsupport::wait_for_first_frame(process, kFirstFrameTimeout_s))
        << "nothing drawn; " << process.stderr_text();
    // Docks and task bars tie the window to its desktop entry by the window's class.
    const std::string window_class =
        testsupport::read_window_properties(display.name(), process.window()).class_name;
    EXPECT_EQ(window_class, testsupport::desktop_entry_value(entry, "StartupWMClass"));
    EXPECT_FALSE(window_class.empty());
    process.focus();
    process.tap_key(XK_Escape);
    auto result = process.wait_exit(20.0);
    ASSERT_TRUE(result.has_value()) << "still running after Escape";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 0) << process.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Games, PackagedProgram, testing::ValuesIn(kGames),
                         [](const testing::TestParamInfo<PackagedGame> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
