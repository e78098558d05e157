// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A Wine prefix of the test program's own for the life of the object, made fresh, with its
// wineserver. Like every program the tests start, it never outlives the test program: a keeper
// (wine_prefix_keeper.cpp) ends the prefix's programs and its wineserver, and removes the prefix,
// once the test program has gone, however it went.
#pragma once

#include "keeper_connection.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class WinePrefix {
  public:
    // Makes the prefix, with Wine's desktop on the display named; throws, saying why, when it
    // cannot be made (Wine not installed, say).
    explicit WinePrefix(const std::string &display_name);

    // The folder that holds the prefix and the temporary folder of its Wine processes.
    const std::string &folder() const { return folder_; }
    pid_t wineserver_pid() const { return wineserver_; }
    // What a program run in the prefix needs in its environment besides this program's own
    // (WINEPREFIX, TMPDIR, and Wine quiet), as "NAME=value" strings.
    std::vector<std::string> environment() const;

  private:
    // Ends the prefix's programs and its wineserver with this object, removes the prefix and
    // waits until nothing of it is left.
    KeeperConnection keeper_;
    std::string folder_;
    pid_t wineserver_;
};

} // namespace testsupport
