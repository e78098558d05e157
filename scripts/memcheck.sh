#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Runs the memory check of the three games (tests/memcheck): each real program under valgrind's
# memcheck in a window on a private virtual display, played for a few seconds with real X input
# and quit with Escape; it fails on any error valgrind reports. It takes a few minutes a game.
# Valgrind's report of each game is kept as GAME.memcheck.log in BUILD_DIR/tests/memcheck.
# Usage: scripts/memcheck.sh [BUILD_DIR]     (default build/default; configured with
#                                             cmake --preset default when it is missing)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
scripts/deps.sh test
[ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build" >/dev/null
if grep -q -- '-fsanitize' "$build/CMakeCache.txt"; then
    echo "memcheck: $build is a sanitizer build, which valgrind cannot run" >&2
    exit 2
fi
cmake --build "$build" --target memcheck_tests
ctest --test-dir "$build" -L memcheck --output-on-failure
