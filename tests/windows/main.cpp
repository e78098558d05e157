// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The Windows programs under Wine: one desktop and one Wine prefix for the whole run.
//
// Usage: windows_tests [GTEST_OPTIONS]
// windows_tests --hold-a-wine-prefix
//   Makes a Wine prefix, writes "FOLDER WINESERVER_PID" (see wine_prefix.h) on stdout and waits to
//   be killed: the keeper's test kills it so.
#include "windows_game.h"
#include "wine_prefix.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

int hold_a_wine_prefix() {
    const testsupport::WinePrefix prefix(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    std::printf("%s %d\n", prefix.folder().c_str(), static_cast<int>(prefix.wineserver_pid()));
    std::fflush(stdout);
    for (;;)
        pause();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--hold-a-wine-prefix") == 0)
        return hold_a_wine_prefix();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new windows_tests::WineEnvironment);
    return RUN_ALL_TESTS();
}
