#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Breaks a game on purpose, one small change at a time, and checks that its tests notice.
#
# Usage: scripts/mutants.sh GAME [NAME...]
#   GAME is orbitshot, wellfight or lander; NAMEs pick mutants of GAME/tests/mutants.txt (all
#   of them when none is named). Equivalent mutants are listed but not run.
#        scripts/mutants.sh windows [NAME...]
#   breaks the Windows programs instead: their side of the platform layer and how their game
#   library is made, from tests/windows/mutants.txt; each is cross-built and tested under Wine.
#        scripts/mutants.sh web [NAME...]
#   breaks the web pages instead: the game library's web drivers (allegro-web/), the web side of
#   the platform layer (desktop/web/) and the pages (web/), from tests/web/mutants.txt; each is
#   built with Emscripten and its pages tested in headless Chromium.
#
# Each mutant is applied to a scratch copy of the source (never to this working tree), the
# game and its tests are rebuilt there, and the game's test programs (tick-level, end-to-end, its
# rows of the desktop tests: options, signals, a lost display, the window's identity, and its rows
# of the GNOME session tests), with the tick-level test of a stop's dropped ticks that every game
# shares, run until the first failure; for windows, the three programs are cross-built and the
# tests of the Windows programs run them under Wine; for web, the pages are built with the web
# preset and the browser tests run on them, the layout's and the games' tables first and their
# tick rates last. A mutant is killed when a test fails and fails again when it is run once more
# alone on the same build (its test program with a filter of the failing tests' names; for web,
# the failing ctest test, one game's table); a test that passes then is named as flaky, and the
# mutant survives.
# It survives when all pass. The run stops, naming the mutant, when one no longer applies or does
# not compile.
#
# MUTANTS_DIR=DIR keeps the scratch copy and its build in DIR between runs, so that a second
# run rebuilds only what changed. For web, MUTANTS_WEB_TESTS=REGEX runs only the browser tests
# whose ctest names it matches (web_lander_controls, say), for breaks that only those can see. The exit status is 0 when every mutant run was killed.
#
# Catalogue format (GAME/tests/mutants.txt): blocks separated by blank lines.
#   ## NAME: what the change breaks, in one line
#   file: PATH                   (from the project's root)
#   equivalent: WHY              (optional: the change cannot be seen; it is not run)
#   - old line                   (one or more; the lines must occur exactly once, in a row)
#   + new line                   (zero or more; they replace the old lines)
# Lines starting with "#" but not "##" are comments.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

game=${1:-}
case "$game" in
    orbitshot | wellfight | lander) catalogue="$game/tests/mutants.txt" ;;
    windows) catalogue=tests/windows/mutants.txt ;;
    web) catalogue=tests/web/mutants.txt ;;
    *) echo "usage: $0 orbitshot|wellfight|lander|windows|web [NAME...]" >&2; exit 2 ;;
esac
shift
[ -f "$catalogue" ] || { echo "mutants: no catalogue $catalogue" >&2; exit 2; }

# --- Reading the catalogue -----------------------------------------------------------------
names=() whats=() files=() equivs=() olds=() news=()
add_mutant() {
    [ -n "$name" ] || return 0
    [ -n "$file" ] || { echo "mutants: $name: no file:" >&2; exit 2; }
    [ -n "$equiv" ] || [ "$has_old" = 1 ] || { echo "mutants: $name: no - line" >&2; exit 2; }
    names+=("$name") whats+=("$what") files+=("$file") equivs+=("$equiv")
    olds+=("$old") news+=("$new")
}
name='' what='' file='' equiv='' old='' new='' has_old=0 has_new=0
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
    '## '*)
        add_mutant
        line=${line#'## '}
        name=${line%%:*} what=${line#*: } file='' equiv='' old='' new='' has_old=0 has_new=0
        ;;
    'file: '*) file=${line#file: } ;;
    'equivalent: '*) equiv=${line#equivalent: } ;;
    '- '* | '-')
        line=${line#-}; line=${line# }
        if [ "$has_old" = 1 ]; then old+=$'\n'"$line"; else old=$line has_old=1; fi
        ;;
    '+ '* | '+')
        line=${line#+}; line=${line# }
        if [ "$has_new" = 1 ]; then new+=$'\n'"$line"; else new=$line has_new=1; fi
        ;;
    '' | '#'*) ;;
    *) echo "mutants: $catalogue: cannot read: $line" >&2; exit 2 ;;
    esac
done <"$catalogue"
add_mutant

wanted=("$@")
picked=()
for i in "${!names[@]}"; do
    if [ ${#wanted[@]} -eq 0 ]; then
        picked+=("$i")
        continue
    fi
    for w in "${wanted[@]}"; do [ "$w" = "${names[$i]}" ] && picked+=("$i"); done
done
for w in "${wanted[@]}"; do
    found=0
    for i in "${!names[@]}"; do [ "$w" = "${names[$i]}" ] && found=1; done
    [ "$found" = 1 ] || { echo "mutants: no mutant named $w in $catalogue" >&2; exit 2; }
done

# --- The scratch copy ----------------------------------------------------------------------
if [ -n "${MUTANTS_DIR:-}" ]; then
    work=$MUTANTS_DIR
    mkdir -p "$work"
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi
src="$work/src" build="$work/build" logs="$work/logs"
mkdir -p "$src" "$build" "$logs"

# Copies the working tree's files into the scratch copy, touching only those that differ, so
# that a kept build rebuilds no more than it must.
sync_source() {
    local f
    while IFS= read -r f; do
        [ -f "$f" ] || continue
        if ! cmp -s "$f" "$src/$f"; then
            mkdir -p "$(dirname "$src/$f")"
            cp "$f" "$src/$f"
        fi
    done < <(git ls-files -co --exclude-standard)
}

windows_build="$work/build-windows" windows_programs="$work/windows-programs"
# The test program of the Windows programs, in the scratch build.
windows_tests=tests/windows/windows_tests

# The game and its tests, and the tests of the programs at their edges with the desktop; for
# windows, the three programs, cross-built (a configure first, which makes the game library
# again when how it is made has changed) and put side by side as the zip has them, and the tests
# that run them under Wine.
build_game() {
    if [ "$game" = windows ]; then
        build_windows "$1"
        return
    fi
    if [ "$game" = web ]; then
        (cd "$src" && cmake --preset web && cmake --build --preset web) >"$1" 2>&1 &&
            make -C "$build/tests/web" -j"$(nproc)" >>"$1" 2>&1
        return
    fi
    make -C "$build/$game" -j"$(nproc)" >"$1" 2>&1 &&
        make -C "$build/tests/desktop" -j"$(nproc)" >>"$1" 2>&1
}
build_windows() {
    local g
    cmake -S "$src" -B "$windows_build" --toolchain "$src/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$1" 2>&1 &&
        make -C "$windows_build" -j"$(nproc)" >>"$1" 2>&1 &&
        make -C "$build/tests/windows" -j"$(nproc)" >>"$1" 2>&1 || return 1
    mkdir -p "$windows_programs"
    for g in orbitshot wellfight lander; do
        cp "$windows_build/$g/$g.exe" "$windows_programs/" || return 1
    done
}

# Runs the game's test programs, the tick-level ones first (the game's, then the stop's dropped
# ticks), then its end-to-end tests, its rows of the desktop tests and its rows of the GNOME
# session tests, each stopping at its first failure; prints the failing tests' names. A change
# to the platform layer ($2, the changed file, under desktop/) has the stop's dropped ticks, the
# desktop tests and the GNOME session tests run first, as they are the likeliest to see it. Every
# program starts the virtual displays and the sessions it needs. For windows, the many starts of
# every program run first, as the quickest to see a start that hangs, and the minute-long run of
# orbitshot's whole countdown last; for web, the browser tests run through ctest, the tables
# first and the tick rates last (the order they were added in), stopping at the first test
# program that fails. A failure leaves in LOG.again the run of the failing tests alone.
run_tests() {
    local log=$1 changed=${2:-} program
    : >"$log"
    local game_runs=("$game/${game}_logic_tests" "$game/${game}_e2e_tests")
    local desktop_runs=("tests/desktop/pause_tests"
        "tests/desktop/desktop_e2e_tests --gtest_filter=*$game*:*${game^}*"
        "tests/desktop/gnome_session_tests --gtest_filter=*$game*")
    local runs=("${game_runs[0]}" "${desktop_runs[0]}" "${game_runs[1]}" "${desktop_runs[@]:1}")
    [[ "$changed" != desktop/* ]] || runs=("${desktop_runs[@]}" "${game_runs[@]}")
    [ "$game" != windows ] || runs=("$windows_tests --gtest_filter=EveryStart.*"
        "$windows_tests --gtest_filter=-OrbitshotCountdown.*:EveryStart.*"
        "$windows_tests --gtest_filter=OrbitshotCountdown.*")
    [ "$game" != web ] ||
        runs=("ctest -L web ${MUTANTS_WEB_TESTS:+-R $MUTANTS_WEB_TESTS} --stop-on-failure")
    for program in "${runs[@]}"; do
        run_program "$log" "$program" || return 1
    done
}

# Runs PROGRAM, a test program of the scratch build with its options (stopping at its first
# failure) or "ctest OPTIONS" on the scratch build, appending its output to LOG. When it fails,
# prints the failing tests' names and writes to LOG.again the same run of those tests alone: the
# test program with a filter of their names, or ctest with the names of its failing tests (one
# game's table in a browser, say).
run_program() {
    local log=$1 words status=0 failing
    read -r -a words <<<"$2"
    if [ "${words[0]}" = ctest ]; then
        timeout 1800 ctest --test-dir "$build" "${words[@]:1}" --output-on-failure \
            >>"$log" 2>&1 || status=$?
        [ "$status" -eq 0 ] && return 0
        # ctest's summary names each failing test on a line "  N - NAME (Failed)".
        failing=$(sed -n '/^The following tests FAILED:/,$ s/^\s*[0-9]* - \([^ ]*\) .*/\1/p' \
            "$log" | sort -u | paste -sd '|' -)
        if [ -n "$failing" ]; then
            echo "ctest -R ^($failing)\$" >"$log.again"
        else
            echo "$2" >"$log.again"
        fi
        grep -E '^(FAIL|ERROR): test_' "$log" |
            sed -E 's/^[A-Z]+: ([^ ]+) \(web_tests\.([^.]+)\..*/\2.\1/' |
            sort -u | paste -sd ' ' - | grep . || echo "ctest (status $status, see $log)"
        return 1
    fi
    timeout 900 "$build/${words[0]}" "${words[@]:1}" --gtest_fail_fast --gtest_brief=1 \
        >>"$log" 2>&1 || status=$?
    [ "$status" -eq 0 ] && return 0
    failing=$(grep -E '^\[  FAILED  \] [^ ]+\.' "$log" | sed -E 's/^\[  FAILED  \] //; s/,? .*//' |
        sort -u | paste -sd ' ' -)
    # A program that crashed or hung names no failing test: it all runs again.
    if [ -n "$failing" ]; then
        echo "${words[0]} --gtest_filter=${failing// /:}" >"$log.again"
    else
        echo "$2" >"$log.again"
    fi
    echo "${failing:-$2 (status $status)}"
    return 1
}

# Runs once more, alone and on the same build, the failing tests of a run that failed (LOG, see
# run_program), into LOG's name with .again; prints their names when they fail again.
run_again() {
    local log=${1%.log}.again.log
    : >"$log"
    run_program "$log" "$(cat "$1.again")"
}

echo "== $game: building a scratch copy in $work"
sync_source
extra_options=()
[ "$game" != windows ] || extra_options=(-DARCADE_TRIO_WINDOWS_PROGRAMS="$windows_programs")
# The web pages are tested where the scratch copy's web preset builds them.
[ "$game" != web ] || extra_options=(-DARCADE_TRIO_WEB_SITE="$src/build/web")
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra_options[@]}" \
    >"$logs/configure.log" 2>&1 ||
    { echo "mutants: the scratch copy does not configure: $logs/configure.log" >&2; exit 1; }
build_game "$logs/build.log" ||
    { echo "mutants: the unchanged game does not build: $logs/build.log" >&2; exit 1; }
echo "== $game: the unchanged game's tests"
if ! failed=$(run_tests "$logs/baseline.log"); then
    echo "mutants: the unchanged game fails its own tests ($failed): $logs/baseline.log" >&2
    exit 1
fi

killed=0 survived=0 flaky=0 equivalent=0 survivors=()
for i in "${picked[@]}"; do
    n=${names[$i]} f=${files[$i]}
    if [ -n "${equivs[$i]}" ]; then
        printf '%-34s equivalent: %s\n' "$n" "${equivs[$i]}"
        equivalent=$((equivalent + 1))
        continue
    fi
    target="$src/$f"
    [ -f "$target" ] || { echo "mutants: $n: no file $f" >&2; exit 1; }
    original=$(cat "$target"; printf x)
    original=${original%x}
    old=${olds[$i]} new=${news[$i]}
    without=${original//"$old"/}
    count=$(((${#original} - ${#without}) / ${#old}))
    if [ "$count" -ne 1 ]; then
        echo "mutants: $n no longer applies: its old text occurs $count times in $f" >&2
        exit 1
    fi
    printf '%s' "${original/"$old"/"$new"}" >"$target"
    if ! build_game "$logs/$n.build.log"; then
        printf '%s' "$original" >"$target"
        echo "mutants: $n does not compile: $logs/$n.build.log" >&2
        exit 1
    fi
    # A kill counts when the failing tests fail again, alone, on the same build: a test that
    # fails once under a passing load is no proof of a break.
    if failed=$(run_tests "$logs/$n.log" "$f"); then
        printf '%-34s SURVIVED  %s\n' "$n" "${whats[$i]}"
        survived=$((survived + 1))
        survivors+=("$n")
    elif again=$(run_again "$logs/$n.log"); then
        printf '%-34s SURVIVED  flaky, not killed: %s failed once and passed alone (%s)\n' \
            "$n" "$failed" "$logs/$n.log"
        survived=$((survived + 1)) flaky=$((flaky + 1))
        survivors+=("$n")
    else
        printf '%-34s killed    by %s, twice\n' "$n" "$again"
        killed=$((killed + 1))
    fi
    printf '%s' "$original" >"$target"
done
# Leaves a kept build as the unchanged game.
build_game "$logs/build.log" || true

echo "== $game: $((killed + survived + equivalent)) mutants: $killed killed," \
    "$survived survived ($flaky of them flaky, not killed), $equivalent equivalent"
[ "$survived" -eq 0 ] || { echo "survived: ${survivors[*]}"; exit 1; }
