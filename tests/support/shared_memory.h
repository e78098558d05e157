// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The System V shared memory segments a process made, as the kernel lists them: a game's frame
// goes to the X server through one.
#pragma once

#include <ctime>
#include <ostream>
#include <sys/types.h>
#include <vector>

namespace testsupport {

const unsigned kSegmentModeBits = 0777;
const unsigned kPrivateSegmentMode = 0600;
const unsigned kSegmentMarkedForRemoval = 01000; // the kernel's SHM_DEST flag, in /proc's mode

struct Segment {
    int id;
    unsigned mode; // permission bits and the kernel's flags
};

void PrintTo(const Segment &s, std::ostream *out);

// The segments that process pid made since the given time, from /proc/sysvipc/shm. The time
// leaves out segments that an earlier process of the same id left.
std::vector<Segment> segments_made_by(pid_t pid, std::time_t since);

// Read and write for its owner alone, and marked for removal: it goes with the last process
// that holds it, however that ends.
bool private_and_marked(const Segment &s);

} // namespace testsupport
