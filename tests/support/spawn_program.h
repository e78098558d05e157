// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The one way the tests start a program: posix_spawn, with the program's standard streams set as
// asked. Every program so started is tied to the test program: it is killed the moment the test
// program ends, however that ends (a kill, a time limit, a crash, Ctrl+C), so that no virtual
// display or game is left running after a test run.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// What one of a started program's standard streams is.
struct Stream {
    enum class Kind { inherited, null, descriptor, closed };
    Kind kind = Kind::inherited;
    int fd = -1; // for a descriptor

    // The test program's own.
    static Stream inherited() { return {}; }
    // /dev/null.
    static Stream null() { return {Kind::null, -1}; }
    // A descriptor of the test program: a file it opened, a pipe's end.
    static Stream descriptor(int fd) { return {Kind::descriptor, fd}; }
    // None at all: the program finds the stream closed.
    static Stream closed() { return {Kind::closed, -1}; }
};

struct Command {
    // The program and its arguments.
    std::vector<std::string> argv;
    // The program's whole environment, as "NAME=value" strings; none: this program's own.
    std::optional<std::vector<std::string>> env;
    // Looks the program up on the environment's PATH, as a shell does, instead of running it
    // from the path given.
    bool search_path = false;
    Stream in, out, err;
    // More descriptors of the test program that the program gets, under the same numbers.
    std::vector<int> kept_fds;
};

// Starts the command and gives its process id; throws, naming the program and the reason, when
// it cannot be started. The program is killed when the thread that called this ends, so call it
// from a thread that lives as long as the program should.
pid_t spawn(const Command &command);

// A pipe, both ends closed with it. Its descriptors are closed in any program started, unless
// handed over through a Stream or kept_fds.
class Pipe {
  public:
    Pipe();
    ~Pipe();
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    // Closes this program's write end, once a started program holds its own: reads then meet
    // the end of the data when that program closes it or ends.
    void close_write_end();

  private:
    int fds_[2] = {-1, -1};
};

// This program's environment with DISPLAY set to display_name, or left out when it is empty, as
// "NAME=value" strings.
std::vector<std::string> environment_with_display(const std::string &display_name);

// Sets each "NAME=value" of variables in the environment, in place of the variable's value there.
void set_variables(std::vector<std::string> &environment,
                   const std::vector<std::string> &variables);

} // namespace testsupport
