#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT
#
# Starts the games again and again on displays of their own, as a kiosk or a test rig would, and
# counts the starts that fail. Each game gets its own Xvfb, started without -noreset: when the
# game, its only client, has gone, the server resets itself, and the next start meets that
# moment. Each start is ended with SIGTERM once its window shows. Two busy processes load the
# machine meanwhile, unless BUSY=0. CHURN=1 also has a client come and go on each display
# without a pause (a look at the display again and again), so that every start meets many
# resets: a harsher test than the games' own ends alone. Not part of ./check: it loads the
# machine for minutes. It looks for the windows as the tests do, with their harness's
# shown_window program, built with the tests in BUILD_DIR.
#
# Usage: [BUSY=N] [CHURN=1] [GAMES="lander ..."] scripts/start-loop.sh BUILD_DIR [STARTS] [FIRST_DISPLAY]
#   BUILD_DIR      where the games were built (e.g. build/default)
#   STARTS         starts per game, 150 unless given
#   FIRST_DISPLAY  the first of three free display numbers, 260 unless given
#   GAMES          the games to start, each on a display of its own; all three unless given
# Prints one line per failed start (its status and stderr), then one total line per game.
# Needs Xvfb. Exits 1 when any start failed.
set -u

build=${1:?usage: scripts/start-loop.sh BUILD_DIR [STARTS] [FIRST_DISPLAY]}
starts=${2:-150}
first=${3:-260}
busy=${BUSY:-2}
look="$build/tests/support/shown_window"
if [ ! -x "$look" ]; then
    echo "start-loop: no $look: build it with cmake --build $build --target shown_window" >&2
    exit 2
fi
work=$(mktemp -d)
pids=""

cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# One game's loop on its own display: starts, waits for the window (or the game's end), ends it.
loop() {
    game=$1 title=$2 display=$3
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb-$display.log" 2>&1 &
    xvfb=$!
    until "$look" ":$display"; do sleep 0.1; done
    churn=""
    if [ "${CHURN:-0}" = 1 ]; then
        sh -c 'while :; do "$0" "$1"; done' "$look" ":$display" &
        churn=$!
    fi
    failed=0
    i=0
    while [ "$i" -lt "$starts" ]; do
        i=$((i + 1))
        DISPLAY=":$display" "$build/$game/$game" 2>"$work/$game.err" &
        pid=$!
        shown=0
        while kill -0 "$pid" 2>/dev/null; do
            if "$look" ":$display" "$title" >/dev/null; then
                shown=1
                break
            fi
            sleep 0.05
        done
        [ "$shown" -eq 1 ] && kill -TERM "$pid"
        wait "$pid"
        status=$?
        if [ "$shown" -eq 0 ]; then
            failed=$((failed + 1))
            echo "$game start $i: status $status: $(cat "$work/$game.err")"
        fi
    done
    echo "$game: $failed of $starts starts failed"
    [ -n "$churn" ] && kill "$churn"
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null
    [ "$failed" -eq 0 ]
}

n=0
while [ "$n" -lt "$busy" ]; do
    sh -c 'while :; do :; done' &
    pids="$pids $!"
    n=$((n + 1))
done

loops=""
number=$first
for game in ${GAMES:-orbitshot wellfight lander}; do
    title=$(echo "$game" | sed 's/^./\U&/')
    loop "$game" "$title" "$number" >"$work/$game.out" 2>/dev/null &
    loops="$loops $!"
    number=$((number + 1))
done
result=0
for loop_pid in $loops; do
    wait "$loop_pid" || result=1
done
for game in ${GAMES:-orbitshot wellfight lander}; do
    cat "$work/$game.out"
done
exit "$result"
