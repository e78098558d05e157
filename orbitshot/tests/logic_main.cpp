// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "allegro_env.h"

int main(int argc, char **argv) {
    // The orbit shooter runs at the desktop's colour depth.
    return testsupport::run_allegro_tests(argc, argv, 0, 800, 600);
}
