// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// The reference programs' pictures (see reference_frame.h), as the tests compare them with a
// Windows program's window.
#pragma once

#include "game_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace windows_tests {

// Runs the reference program with the arguments on a virtual display of its own, and gives what
// it wrote; empty when it failed.
std::string reference_output(const std::string &program, const std::vector<std::string> &args);

// The frames of width × height in a reference program's output.
std::vector<testsupport::Snapshot> frames_in(const std::string &output, int width, int height);
// The fingerprints in a reference program's output.
std::vector<uint64_t> fingerprints_in(const std::string &output);
// The fingerprint of a window's picture, as the reference programs take it.
uint64_t fingerprint(const testsupport::Snapshot &picture);

// How many pixels of the rectangle [x0, x1) × [y0, y1) differ between the two pictures, by more
// than tolerance in a channel, among those where the reference is not kNotDrawn.
int pixels_differing(const testsupport::Snapshot &picture, const testsupport::Snapshot &reference,
                     int x0, int y0, int x1, int y1, int tolerance = 0);

} // namespace windows_tests
