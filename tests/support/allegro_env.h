// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

// Test start-up for the tick-level tests: a private virtual display and a real Allegro graphics
// mode on it, whose frame memory is private and goes with the test program, as a game's does.
// No keyboard, mouse or timer driver is installed, so a test owns key[], mouse_x, mouse_y and
// mouse_b outright and sets them as a player's hands would.
#pragma once

#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class VirtualDisplay;

class AllegroEnvironment : public ::testing::Environment {
  public:
    // depth 0 asks for the desktop's colour depth.
    AllegroEnvironment(int depth, int width, int height);
    ~AllegroEnvironment() override;
    void SetUp() override;
    void TearDown() override;

  private:
    int depth_, width_, height_;
    std::unique_ptr<VirtualDisplay> display_;
};

// Clears every key and the mouse state the tests drive.
void release_all_input();

// Runs the tests of one game's test program on the given graphics mode.
int run_allegro_tests(int argc, char **argv, int depth, int width, int height);

} // namespace testsupport
