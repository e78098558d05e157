// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "allegro_env.h"

// The lander's own mode: 16-bit colour in a 640x480 window.
int main(int argc, char **argv) {
    return testsupport::run_allegro_tests(argc, argv, 16, 640, 480);
}
