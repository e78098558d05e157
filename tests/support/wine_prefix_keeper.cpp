// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Keeps one Wine prefix for a test program (see wine_prefix.h): a fresh prefix with its
// wineserver, in a folder of its own that also holds the temporary folder of every Wine process
// of the prefix (where the wineserver keeps its socket). It ends every Windows program of the
// prefix and the wineserver, and removes that folder, once the test program has gone, however it
// went: its standard input is a pipe that only the test program writes to, and that pipe's end
// is the sign.
//
// Usage: wine_prefix_keeper DISPLAY
//   Makes the prefix with the wineserver and Wine's desktop on DISPLAY, and writes one line on
//   stdout: "up FOLDER WINESERVER_PID" once the prefix (FOLDER/prefix, with FOLDER/tmp for
//   TMPDIR) is ready, or "failed REASON" when it cannot be made. Every process of the prefix
//   that the keeper starts stays below it: it is their subreaper, so that one whose parent has
//   gone is still found and ended.
#include "keeper_processes.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace testsupport::keeper;

// wineboot makes a prefix in about 15 s on an idle machine; a loaded one is much slower.
const int kPrefixDeadline_ms = 240000;
// wineserver -k ends the prefix's programs and the server at once; this is the margin.
const int kServerEndDeadline_ms = 30000;
const mode_t kPrivateFolderMode = 0700; // Wine wants its prefix to be the user's alone

// The prefix's environment: this one's with the prefix, its temporary folder, the display,
// Wine quiet, and without the .NET and HTML runtimes, whose installers would otherwise ask on
// the display. The test program's Windows programs get the same (see WinePrefix::environment).
std::vector<std::string> wine_environment(const std::string &folder, const std::string &display) {
    return environment_with({"WINEPREFIX=" + folder + "/prefix", "TMPDIR=" + folder + "/tmp",
                             "DISPLAY=" + display, "WINEDEBUG=-all",
                             "WINEDLLOVERRIDES=mscoree,mshtml="});
}

// The wineserver of the prefix in the foreground, as this one's child, kept while the prefix
// lives, and the prefix made by wineboot. "" when it is ready, the reason otherwise.
std::string make_prefix(const std::vector<std::string> &env, pid_t &server) {
    server = start({"wineserver", "--foreground", "--persistent"}, env);
    if (server < 0)
        return "cannot start wineserver";
    const pid_t boot = start({"wineboot", "--init"}, env);
    if (boot < 0)
        return "cannot start wineboot";
    if (wait_for(boot, kPrefixDeadline_ms) != 0)
        return "wineboot --init did not make the prefix";
    // Wine's Direct3D runs its drawing commands on a thread of their own by default; a program
    // that locks a DirectDraw surface from one thread while another draws (the games' main loop
    // and the library's pointer) can then wait on that thread for ever. Without it, each command
    // runs on the thread that gives it, as on Windows.
    const pid_t setting = start({"wine", "reg", "add", "HKCU\\Software\\Wine\\Direct3D", "/v",
                                 "csmt", "/t", "REG_DWORD", "/d", "0", "/f"},
                                env);
    if (setting < 0 || wait_for(setting, kPrefixDeadline_ms) != 0)
        return "cannot turn off Direct3D's command thread in the prefix";
    if (kill(server, 0) != 0)
        return "the wineserver ended";
    return "";
}

int keep(const std::string &display) {
    outlive_test_program();

    std::string folder = temporary_folder() + "/wine-prefix-XXXXXX";
    if (!mkdtemp(folder.data()) || mkdir((folder + "/prefix").c_str(), kPrivateFolderMode) != 0 ||
        mkdir((folder + "/tmp").c_str(), kPrivateFolderMode) != 0) {
        say("failed cannot make a folder in " + temporary_folder() + ": " + std::strerror(errno));
        remove_tree(folder);
        return 1;
    }
    const std::vector<std::string> env = wine_environment(folder, display);
    pid_t server = -1;
    const std::string problem = make_prefix(env, server);
    if (problem.empty()) {
        say("up " + folder + " " + std::to_string(server));
        wait_for_test_program();
    } else {
        say("failed " + problem + " (are the wine and wine64 packages installed?)");
    }
    const pid_t stop = start({"wineserver", "--kill"}, env);
    if (stop > 0)
        wait_for(stop, kServerEndDeadline_ms);
    if (server > 0)
        wait_for(server, kServerEndDeadline_ms);
    end_descendants();
    remove_tree(folder);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2)
        return keep(argv[1]);
    std::fprintf(stderr, "usage: %s DISPLAY\n", argv[0]);
    return 2;
}
