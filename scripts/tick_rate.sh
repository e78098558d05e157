#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Measures how faithfully each game keeps its fixed logic rate: builds the three games and the
# measuring tool (tests/rate/: one file per game and a shared part), runs each real program in a
# window on a private virtual display (Xvfb), watches its pixels for moments that fall on known
# ticks and prints the measured tick rate beside the nominal one, with the deviation in percent
# (the goal is within 0.5 %). It measures and asserts nothing: a busy machine makes the figures noisier. It takes
# about two minutes, most of it orbitshot's whole minute of countdown.
# Usage: scripts/tick_rate.sh [BUILD_DIR]     (default build/default; configured with
#                                              cmake --preset default when it is missing)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/default}
cd "$repo"

for tool in Xvfb cmake; do
    command -v "$tool" >/dev/null || {
        echo "tick_rate: $tool is missing: run scripts/deps.sh test" >&2
        exit 2
    }
done
if [ ! -f "$build/CMakeCache.txt" ]; then
    if [ "$build" = build/default ]; then
        cmake --preset default >/dev/null
    else
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
fi
if grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
    echo "tick_rate: $build is built without the tests, whose support the tool uses" >&2
    exit 2
fi
if grep -q -- '-fsanitize' "$build/CMakeCache.txt"; then
    echo "tick_rate: note: $build is a sanitizer build; its slower programs may keep time worse" >&2
fi
cmake --build "$build" --target orbitshot wellfight lander tick_rate

"$build/tests/rate/tick_rate" "$build/orbitshot/orbitshot" "$build/wellfight/wellfight" \
    "$build/lander/lander"
