#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Makes docs/screenshots/GAME.png for the README again: builds the games and the program that
# runs each real program on a private virtual display, plays it to its picture with real X input
# and writes the picture (tests/screenshots).
# Usage: scripts/screenshots.sh [GAME...]      (all three games when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default --target screenshots
mkdir -p docs/screenshots
exec build/default/tests/screenshots/screenshots docs/screenshots "$@"
