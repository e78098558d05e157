# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# What the packaging test scripts share: the three games every build and package must hold, and
# the failure count that a script's checks add to and its finish reports. Sourced, not run.
games=(orbitshot wellfight lander)
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed (${games[*]})"
}
