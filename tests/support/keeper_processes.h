// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// What both keepers share: outliving the test program, starting, reaping and ending processes.
#pragma once

#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport::keeper {

// How often a keeper looks at its children and at the test program's pipe.
const int kPollEvery_ms = 100;
// The standard output of a started process that is thrown away.
const int kOutputThrownAway = -1;

// Makes this keeper outlive the test program, which the launcher tied it to, and the parent of
// every process below it whose parent ends first; it ignores what a terminal or a shell sends the
// test program's whole group.
void outlive_test_program();

// Writes the line, with its newline, on stdout: the test program reads it.
void say(const std::string &line);

// TMPDIR, or /tmp.
std::string temporary_folder();

// This program's environment with each "NAME=value" of settings in place of NAME's value, and
// without the variables named in left_out, as "NAME=value" strings.
std::vector<std::string> environment_with(const std::vector<std::string> &settings,
                                          const std::vector<std::string> &left_out = {});

// Starts the command with the environment, its standard output to output_fd and its other
// streams to /dev/null, in a process group of its own so that a terminal's Ctrl+C reaches the
// test program alone; -1 when it cannot fork.
pid_t start(const std::vector<std::string> &args, const std::vector<std::string> &env,
            int output_fd = kOutputThrownAway);

// Reaps the children that have ended, keeping their exit statuses for wait_for.
void reap_what_ended();

// Waits for the child to end within the deadline; its exit status, or -1 when it was killed or
// the deadline passed.
int wait_for(pid_t child, int deadline_ms);

// Waits until the test program has gone: its end of the pipe on stdin closes.
void wait_for_test_program();

// Kills every process below this one, and waits until none is left; the processes it killed.
std::set<pid_t> end_descendants();

// Removes the folder and all in it, but what cannot be removed.
void remove_tree(const std::string &path);

} // namespace testsupport::keeper
