// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "running_game.h"

#include "steps.h"
#include "window_properties.h"
#include "x_error_trap.h"

// Xlib after Google Test: its macros (None, Bool) clash with GoogleTest's headers.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <X11/Xlib.h>

namespace desktop_tests {

namespace {
// The pause between tries in eventually: 50 ms, so a ten-second deadline allows about 200 tries.
const double kPoll_s = 0.05;
}

void PrintTo(const Game &game, std::ostream *out) {
    *out << game.name;
}

std::string game_name(const testing::TestParamInfo<Game> &info) {
    return info.param.name;
}

// For lander this gives DESKTOP_ENTRY_DIR + "/io.github.arcadetrio.lander.desktop"; the tests
// compare the window's title and class with this entry's Name and StartupWMClass.
std::string desktop_entry(const Game &game) {
    return std::string(DESKTOP_ENTRY_DIR) + "/io.github.arcadetrio." + game.name + ".desktop";
}

bool wait_until_playing(testsupport::GameProcess &process, const Game &game) {
    // The window and the first frame each get the full kFrameDeadline_s in turn, so the whole wait
    // can run to twice that.
    if (!process.wait_for_window(game.width, game.height, kFrameDeadline_s, 0.0))
        return false;
    return testsupport::wait_for_first_frame(process, kFrameDeadline_s);
}

bool RunningGame::start() {
    return wait_until_playing(process, game);
}

bool RunningGame::wait_for_outcome() {
    // Only a band 8 pixels high, starting at the window's middle row and spanning its width, is
    // searched; a single pure-red pixel there counts as the outcome.
    return testsupport::wait_for_picture(
               process, [](const testsupport::Snapshot &s) { return s.count(kOutcomeRed) > 0; },
               kOutcomeDeadline_s, {0, game.height / 2, game.width, 8})
        .has_value();
}

void destroy_window(RunningGame &running) {
    testsupport::destroy_window(running.display.name(), running.process.window());
}

int game_windows_shown(const std::string &display_name, const Game &game) {
    return testsupport::viewable_windows_of_size(display_name, game.width, game.height);
}

namespace {

// Whether sig's bit is set in the named signal mask of a /proc status file.
bool in_signal_mask(const std::string &status_file, const std::string &mask, int sig) {
    std::ifstream status(status_file);
    // A missing file or a missing mask line ends the loop with false, so a process that has gone
    // reads as neither catching nor ignoring the signal.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(mask + ":", 0) == 0)
            return std::stoull(line.substr(mask.size() + 1), nullptr, 16) >> (sig - 1) & 1;
    return false;
}

std::string process_status(pid_t pid) {
    return "/proc/" + std::to_string(pid) + "/status";
}

std::string thread_file(pid_t pid, pid_t tid, const std::string &name) {
    return "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/" + name;
}

} // namespace

bool eventually(const std::function<bool()> &test, double timeout_s) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        // The test runs before the deadline check, so it runs at least once even with a zero
        // timeout, and once more after the last pause.
        if (test())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        testsupport::pause_for(kPoll_s);
    }
}

bool catches(pid_t pid, int sig) {
    return in_signal_mask(process_status(pid), "SigCgt", sig);
}

bool ignores(pid_t pid, int sig) {
    return in_signal_mask(process_status(pid), "SigIgn", sig);
}

int sockets_open(pid_t pid) {
    int sockets = 0;
    std::error_code gone;
    // The error_code makes a process that has gone count 0 sockets instead of throwing; a
    // descriptor closed between listing and reading it is skipped.
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", gone)) {
        std::error_code closed;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), closed);
        // A socket's descriptor links to a target of the form socket:[inode].
        sockets += !closed && target.string().rfind("socket:", 0) == 0;
    }
    return sockets;
}

std::vector<pid_t> threads_of(pid_t pid) {
    std::vector<pid_t> threads;
    // Without an error_code, this throws when the process has gone.
    for (const auto &entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        threads.push_back(std::stoi(entry.path().filename().string()));
    // Sorted ascending, so two reads of the same threads give equal vectors.
    std::sort(threads.begin(), threads.end());
    return threads;
}

std::string thread_name(pid_t pid, pid_t tid) {
    std::ifstream comm(thread_file(pid, tid, "comm"));
    std::string name;
    // comm holds one line; getline drops its newline, and a thread that has gone gives an empty
    // name.
    std::getline(comm, name);
    return name;
}

bool thread_blocks(pid_t pid, pid_t tid, int sig) {
    return in_signal_mask(thread_file(pid, tid, "status"), "SigBlk", sig);
}

HeldServer::HeldServer(const std::string &display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
    if (!display_)
        throw std::runtime_error("cannot open the X display " + display_name);
    XGrabServer(static_cast<Display *>(display_));
    // XSync waits until the server has carried out the grab, so the hold is in force once the
    // constructor returns.
    XSync(static_cast<Display *>(display_), False);
}

HeldServer::~HeldServer() {
    XUngrabServer(static_cast<Display *>(display_));
    XCloseDisplay(static_cast<Display *>(display_));
}

void send_handled_signal(testsupport::GameProcess &process, int sig) {
    // Only an EXPECT: the signal is still sent when the game has no handler, and the failure is
    // reported beside the outcome.
    EXPECT_TRUE(catches(process.pid(), sig)) << "the game leaves signal " << sig << " alone";
    kill(process.pid(), sig);
}

void expect_ended_by(testsupport::GameProcess &process, int sig) {
    auto result = process.wait_exit(kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running after signal " << sig;
    // When the process was killed, status holds the signal's number rather than an exit code.
    EXPECT_FALSE(result->exited) << "exited with status " << result->status;
    EXPECT_EQ(result->status, sig);
    EXPECT_EQ(process.stderr_text(), "");
}

void expect_one_line_and_failure(testsupport::GameProcess &process, const Game &game) {
    auto result = process.wait_exit(kExitDeadline_s);
    ASSERT_TRUE(result.has_value()) << "still running";
    EXPECT_TRUE(result->exited) << "killed by signal " << result->status;
    EXPECT_EQ(result->status, 1);
    const std::string text = process.stderr_text();
    EXPECT_EQ(text.rfind(std::string(game.name) + ": ", 0), 0u) << text;
    // With the prefix check, stderr must be exactly one newline-ended line beginning "name: ",
    // e.g. "lander: " followed by the message.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

} // namespace desktop_tests
