// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT
//
// A display name of its own in front of a real display, which closes the first connections that
// other programs make to it, the moment they are made, as an X server that resets itself does
// to a client that came in that moment. Every later connection, and every connection of the test
// program itself, goes through to the real display unchanged.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RefusingDisplay {
  public:
    // Closes every connection of another program, however many it makes.
    static const int kAlways = -1;

    // Stands in front of the real display named real_display (":N"), closing the first
    // `refusals` connections of other programs, or every one with kAlways.
    RefusingDisplay(const std::string &real_display, int refusals);
    ~RefusingDisplay();
    RefusingDisplay(const RefusingDisplay &) = delete;
    RefusingDisplay &operator=(const RefusingDisplay &) = delete;

    // The display name that reaches the stand-in, e.g. ":412".
    const std::string &name() const { return name_; }
    // How many connections it has closed so far.
    int refused() const { return refused_; }

  private:
    void relay();

    std::string name_;
    std::string real_socket_;
    std::string socket_path_;
    std::vector<int> listeners_;
    int refusals_;
    std::atomic<int> refused_{0};
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace testsupport
