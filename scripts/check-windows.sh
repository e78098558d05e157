#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The Windows check, in one command: installs what is missing (scripts/deps.sh windows), makes
# the Windows release with scripts/release-windows.sh (the windows preset's cross build and the
# zip, in build/dist), unpacks the zip's top folder into build/wine-programs (the programs as a
# player unpacks them), builds and runs the tests of those programs under Wine (the wine
# presets), and last checks that the zip is reproducible (packaging/tests/windows_release_test.sh,
# which makes it twice more, in build/windows-release-test). Each step is timed, and a summary
# line names them all, or the step that failed; the first step that fails ends the check, and a
# missing tool fails it.
# Usage: scripts/check-windows.sh [STEP...]   (from any folder; STEP: deps, zip, unpack, tests or
#                                             reproducible: only those, in this order; all when
#                                             none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
# Every build uses every core (CMake's builds are otherwise one compile at a time).
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
zip=$PWD/build/dist/arcade-trio-$version-windows-x86_64.zip
check_name=windows
check_steps=(deps zip unpack tests reproducible)
. scripts/timed-steps.sh

# The zip, in build/dist.
make_zip() {
    local made
    made=$(scripts/release-windows.sh)
    [ "$made" = "$zip" ] || { echo "check-windows: the zip made is $made, not $zip" >&2; return 1; }
    ls -l "$zip"
}
# The zip's top folder's contents, the three programs among them, in build/wine-programs.
unpack() {
    local scratch=build/wine-programs.unpacked
    rm -rf build/wine-programs "$scratch"
    python3 -m zipfile -e "$zip" "$scratch"
    mv "$scratch/$(basename "$zip" -windows-x86_64.zip)" build/wine-programs
    rm -rf "$scratch"
    for g in orbitshot wellfight lander; do
        [ -f "build/wine-programs/$g.exe" ] || {
            echo "check-windows: the zip has no $g.exe in its top folder" >&2
            return 1
        }
    done
    ls -l build/wine-programs
}
wine_tests() {
    cmake --preset wine
    cmake --build --preset wine
    ctest --preset wine
}

step deps scripts/deps.sh windows
step zip make_zip
step unpack unpack
step tests wine_tests
step reproducible packaging/tests/windows_release_test.sh
summary
