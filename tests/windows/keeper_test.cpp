// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A test program killed outright leaves no Wine prefix and no wineserver behind.
#include "spawn_program.h"
#include "windows_game.h"
#include "wine_desktop.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace windows_tests {
namespace {

// How long the holder has to report its prefix; making one can take minutes on a loaded machine.
const int kPrefixDeadline_ms = 300000;
const double kCleanUpDeadline_s = 60.0;

// True only when both the folder is absent and no process has that pid.
bool gone(const std::string &folder, pid_t wineserver) {
    struct stat st;
    return stat(folder.c_str(), &st) != 0 && kill(wineserver, 0) != 0;
}

// Runs this program again with --hold-a-wine-prefix, which reports "FOLDER WINESERVER_PID" on a
// pipe, then kills it with SIGKILL so none of its own clean-up runs; only its keeper is left to
// remove the prefix.
TEST(WinePrefixKeeper, TestProgramKilledLeavesNoPrefixAndNoWineserver) {
    char self[4096];
    // readlink writes no terminating zero, so one byte is kept free for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    testsupport::Pipe report;
    testsupport::Command command;
    command.argv = {self, "--hold-a-wine-prefix"};
    command.env = testsupport::environment_with_display(desktop().display_name());
    command.out = testsupport::Stream::descriptor(report.write_end());
    const pid_t holder = testsupport::spawn(command);
    // With this copy of the write end closed, read returns 0 once the holder ends without a
    // newline, instead of waiting for ever.
    report.close_write_end();
    std::string line;
    char c;
    pollfd ready = {report.read_end(), POLLIN, 0};
    // A byte at a time up to the newline; a poll timeout, an error or end of file also ends the
    // line.
    while (poll(&ready, 1, kPrefixDeadline_ms) > 0 && read(report.read_end(), &c, 1) == 1 &&
           c != '\n')
        line += c;
    std::istringstream words(line);
    std::string folder;
    pid_t wineserver = 0;
    ASSERT_TRUE(words >> folder >> wineserver) << "no prefix made: \"" << line << "\"";
    ASSERT_FALSE(gone(folder, wineserver));

    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kCleanUpDeadline_s);
    // Checks ten times a second, for up to 60 s, so that a slow clean-up still passes; the two
    // expectations then say which part is left.
    while (!gone(folder, wineserver) && std::chrono::steady_clock::now() < end)
        testsupport::pause_for(0.1);
    struct stat st;
    EXPECT_NE(stat(folder.c_str(), &st), 0) << folder << " is left";
    EXPECT_NE(kill(wineserver, 0), 0) << "the wineserver is left";
}

} // namespace
} // namespace windows_tests
