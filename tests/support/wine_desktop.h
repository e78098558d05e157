// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Windows programs under Wine on a desktop of the tests' own: a private virtual display with a
// window manager (openbox: Wine passes no input to its windows without one), and a Wine prefix
// made for it (see wine_prefix.h). Everything goes with the test program, however it ends.
#pragma once

#include "game_process.h"
#include "spawn_program.h"
#include "virtual_display.h"
#include "wine_prefix.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// What a program run to its end left: its status and what it wrote.
struct ProgramOutput {
    bool ended = false; // false: it still ran at the deadline and was killed
    int status = -1;    // its exit status; 128 + the signal's number when a signal ended it
    std::string out, err;
};

// Runs the command to its end, or for at most deadline_s, with its stdout and stderr read into
// the output (whatever the command says of them).
ProgramOutput run_to_end(Command command, double deadline_s);

class WineDesktop {
  public:
    // Starts the display and its window manager, and makes the prefix; throws, saying why, when
    // one of them cannot start.
    WineDesktop();
    ~WineDesktop();
    WineDesktop(const WineDesktop &) = delete;
    WineDesktop &operator=(const WineDesktop &) = delete;

    const std::string &display_name() const { return display_.name(); }
    const WinePrefix &prefix() const { return prefix_; }

    // How GameProcess starts a Windows program here: `wine PROGRAM.exe` in the prefix.
    Launch launch() const;
    // Runs `wine PROGRAM.exe ARGS...` in the prefix without a window, to its end or for at
    // most deadline_s, and gives what it wrote on stdout and stderr.
    ProgramOutput run_to_end(const std::string &program, const std::vector<std::string> &args,
                             double deadline_s) const;

  private:
    VirtualDisplay display_;
    pid_t window_manager_ = -1;
    WinePrefix prefix_;
};

} // namespace testsupport
