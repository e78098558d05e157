// SPDX-FileCopyrightText: 2026 The Arcade Trio developers
// SPDX-License-Identifier: MIT

#include "allegro_env.h"

int main(int argc, char **argv) {
    return testsupport::run_allegro_tests(argc, argv, 32, 800, 600);
}
