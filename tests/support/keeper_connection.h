// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// A keeper program (gnome_session_keeper.cpp, wine_prefix_keeper.cpp) started for the life of
// the object: it says "up WORDS..." once what it keeps is ready, and ends it once this object or
// the test program has gone, however it went.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class KeeperConnection {
  public:
    // Starts the keeper (its program and arguments) and waits, until the deadline, for its line
    // "up" followed by at least words_after_up words. Throws, with not_ready and the keeper's
    // reason, when it says anything else, ends without a word or lets the deadline pass.
    KeeperConnection(const std::vector<std::string> &argv, int start_deadline_ms,
                     std::size_t words_after_up, const std::string &not_ready);
    // Tells the keeper to end what it keeps, and waits until it has.
    ~KeeperConnection();
    KeeperConnection(const KeeperConnection &) = delete;
    KeeperConnection &operator=(const KeeperConnection &) = delete;

    // The words of the keeper's line after "up".
    const std::vector<std::string> &words() const { return words_; }

  private:
    int to_keeper_ = -1; // the keeper's stdin: its end is the test program's end
    pid_t keeper_ = -1;
    std::vector<std::string> words_;
};

} // namespace testsupport
