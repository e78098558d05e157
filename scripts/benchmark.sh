#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Builds the three games' benchmark programs and runs them one after another: each times its
# game's logic tick and frame against clearing and copying a bare frame, on a private virtual
# display, and ends with a summary. Each run is repeated, the repeats of all runs interleaved at
# random so that other work on the machine weighs on them alike, and the summary takes the fastest
# repeat of each. The whole takes about a minute.
# Usage: scripts/benchmark.sh [build-dir]      (build/default when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
programs=(orbitshot_bench wellfight_bench lander_bench)

scripts/deps.sh test
[ -f "$build/CMakeCache.txt" ] || cmake --preset default -B "$build"
cmake --build "$build" --target "${programs[@]}"

for p in "${programs[@]}"; do
    echo "== $p"
    "$build/benchmarks/$p" --benchmark_min_time=0.2 --benchmark_repetitions=5 \
        --benchmark_enable_random_interleaving=true --benchmark_display_aggregates_only=true
done
