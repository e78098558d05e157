#!/usr/bin/env bash
# Runs each game under valgrind's memcheck in a real window on a private virtual display (Xvfb),
# plays it for a few seconds with real X input (xdotool: pointer moves, the left button held and
# released, arrow keys and Space held, a lander outcome screen answered with a key), quits it with
# Escape and reads valgrind's report. A game fails when valgrind reports any error (invalid read
# or write, use of an uninitialised value, bad free, ...) that tests/valgrind.supp does not cover,
# when one of its errors has a frame of the game's own program in its stack, or when the game
# does not end with status 0. Leaks are not looked at here: the AddressSanitizer build checks them.
#
# Usage: scripts/memcheck.sh [BUILD_DIR]              the three games of BUILD_DIR
#                                                     (default build/default; configured with
#                                                     cmake --preset default when it is missing)
#        scripts/memcheck.sh --game GAME PROGRAM [LOG_DIR]
#                                                     one game's program (the CTest tests)
# Valgrind's XML report of each game is kept as GAME.memcheck.xml in BUILD_DIR/memcheck, or in
# LOG_DIR (default: the current folder).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
suppressions="$repo/tests/valgrind.supp"

WINDOW_TIMEOUT_S=180   # valgrind takes long to start a program: time until its window shows
FIRST_FRAME_TIMEOUT_S=120 # time from the window to the first frame drawn in it
MESSAGE_TIMEOUT_S=60   # time for lander's free fall to end in an outcome message
EXIT_TIMEOUT_S=180     # time for the game to end once Escape is pressed
HOLD_S=0.3             # how long a key or button is held so that a polling game sees it
OUTCOME_GRACE_S=0.8    # lander throws away keys pressed within 0.4 s of its message
KEY_ANSWER_S=5         # time for lander to take a key off its outcome screen before another
POLL_S=0.2             # pause between two looks at the window
REPORT_ERRORS_MAX=20   # errors listed on a failure; the XML report has them all

usage() {
    echo "usage: $0 [BUILD_DIR] | --game orbitshot|wellfight|lander PROGRAM [LOG_DIR]" >&2
    exit 2
}

say() { echo "memcheck: $*"; }

# The window size of each game.
window_size() {
    case "$1" in
        orbitshot | wellfight) echo 800x600 ;;
        lander) echo 640x480 ;;
        *) usage ;;
    esac
}

# Valgrind cannot run a program built with AddressSanitizer.
refuse_sanitized() {
    if grep -q '__asan_init\|__tsan_init\|__msan_init' "$1"; then
        echo "memcheck: $1 is built with a sanitizer, which valgrind cannot run" >&2
        exit 2
    fi
}

# ---- one game --------------------------------------------------------------------------------
# Everything the run of one game starts, so that the exit trap ends exactly those processes.
xvfb_pid='' game_pid='' scratch=''
cleanup() {
    if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}

. "$repo/scripts/virtual_display.sh"

game_running() { kill -0 "$game_pid" 2>/dev/null; }

# Prints the id of the game's viewable top-level window of the given size, waiting for it.
wait_for_window() {
    local size=$1 id deadline=$((SECONDS + WINDOW_TIMEOUT_S))
    while [ $SECONDS -lt $deadline ] && game_running; do
        id=$(xwininfo -root -children 2>/dev/null | awk -v s="$size" '$0 ~ " " s "\\+" {print $1; exit}')
        if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
        sleep "$POLL_S"
    done
    return 1
}

# How many pixels of the window's rectangle W x H at (X, Y) pass an awk test on r, g and b.
count_pixels() {
    local win=$1 x=$2 y=$3 w=$4 h=$5 test=$6
    import -window "$win" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[(),]' "NR > 1 { r = \$3; g = \$4; b = \$5; if ($test) n++ } END { print n + 0 }"
}

# Waits until at least MIN pixels of the rectangle pass the test; false on time-out.
wait_for_pixels() {
    local timeout=$1 min=$2
    shift 2
    local deadline=$((SECONDS + timeout))
    while [ $SECONDS -lt $deadline ] && game_running; do
        [ "$(count_pixels "$@")" -ge "$min" ] && return 0
        sleep "$POLL_S"
    done
    return 1
}

hold_key() { xdotool keydown "$1" sleep "$HOLD_S" keyup "$1"; }
hold_button() { xdotool mousedown 1 sleep "$HOLD_S" mouseup 1; }

# The tests for a first frame, one per game: orbitshot's green "Time:" line at (6, 6),
# wellfight's red player ship (and pointer ring) in the middle, lander's green instruction line.
first_frame_shown() {
    local g=$1 win=$2
    case "$g" in
        orbitshot) wait_for_pixels "$FIRST_FRAME_TIMEOUT_S" 20 "$win" 6 6 80 8 \
            'r < 40 && g > 160 && b < 40' ;;
        wellfight) wait_for_pixels "$FIRST_FRAME_TIMEOUT_S" 5 "$win" 380 280 40 40 \
            'r > 200 && g < 40 && b < 40' ;;
        lander) wait_for_pixels "$FIRST_FRAME_TIMEOUT_S" 50 "$win" 20 20 392 8 \
            'r < 60 && g > 200 && b < 60' ;;
    esac
}

# lander's outcome message: red text on the line whose top is at y = 240.
lander_message() {
    count_pixels "$1" 0 240 640 8 'r > 200 && g < 60 && b < 60'
}

# A few seconds of play with the inputs that each game reads.
play() {
    local g=$1 win=$2
    case "$g" in
        orbitshot)
            # Aim, charge with the button held, fire on release; a few times, across the field.
            for spot in "620 140" "180 470" "700 520" "100 80"; do
                xdotool mousemove --window "$win" $spot
                xdotool mousedown 1 sleep 0.6 mouseup 1 sleep 0.3
            done
            hold_key Up
            hold_key space
            ;;
        wellfight)
            # Fly with each arrow key, aim with the pointer, fire with Space and the button.
            for k in Right Down Left Up; do hold_key "$k"; done
            xdotool mousemove --window "$win" 560 220
            hold_key space
            hold_button
            xdotool mousemove --window "$win" 200 450
            hold_button
            xdotool mousedown 1 sleep 1 mouseup 1
            ;;
        lander)
            # Steer and thrust for a moment, then let the craft fall to an outcome.
            for k in Left Right Up; do hold_key "$k"; done
            if ! wait_for_pixels "$MESSAGE_TIMEOUT_S" 50 "$win" 0 240 640 8 \
                'r > 200 && g < 60 && b < 60'; then
                echo "memcheck: lander showed no outcome message" >&2
                return 1
            fi
            # The next attempt's frames cover the message. A slow game under valgrind on a busy
            # machine may still be in its grace time when the key comes and throw it away, so
            # the key is pressed again, as a player would, until the message goes.
            local deadline=$((SECONDS + FIRST_FRAME_TIMEOUT_S)) pressed_at
            while [ "$(lander_message "$win")" -gt 0 ]; do
                if [ $SECONDS -ge $deadline ]; then
                    echo "memcheck: lander's outcome screen did not take the key" >&2
                    return 1
                fi
                sleep "$OUTCOME_GRACE_S"
                hold_key space
                pressed_at=$SECONDS
                while [ "$(lander_message "$win")" -gt 0 ] &&
                    [ $((SECONDS - pressed_at)) -lt "$KEY_ANSWER_S" ]; do
                    sleep "$POLL_S"
                done
            done
            hold_key Right
            ;;
    esac
}

# Holds Escape, again and again, until the game ends: a game that reads Escape once per tick
# or per pass sees it, and so does an outcome screen that waits for a key.
quit_with_escape() {
    local deadline=$((SECONDS + EXIT_TIMEOUT_S))
    while game_running && [ $SECONDS -lt $deadline ]; do
        xdotool keydown Escape sleep 0.5 keyup Escape sleep 0.5 2>/dev/null || true
    done
    ! game_running
}

# Reads valgrind's XML report: prints one line per error (kind, what, the top frames) and
# whether the game's own program has a frame in it, then the counts, as
# "errors N own M suppressed S".
# Leak records are skipped: in XML mode valgrind searches for leaks at exit whatever
# --leak-check says, and leaks are the AddressSanitizer build's business.
read_report() {
    local xml=$1 program=$2
    awk -v program="$program" -v shown_max="$REPORT_ERRORS_MAX" '
        function text(tag, v) {
            v = $0
            gsub(".*<" tag ">|</" tag ">.*", "", v)
            gsub(/&lt;/, "<", v); gsub(/&gt;/, ">", v); gsub(/&amp;/, "\\&", v)
            return v
        }
        function flush() {
            if (!in_error) return
            in_error = 0
            if (kind ~ /^Leak_/) return
            errors++
            if (own_frame) own++
            if (errors <= shown_max)
                printf "  %s%s: %s\n    at %s\n", (own_frame ? "[game code] " : ""), kind, what,
                    frames
            else if (errors == shown_max + 1)
                print "  ..."
        }
        /<error>/ { in_error = 1; kind = what = frames = ""; stacks = nframes = own_frame = 0 }
        in_error && /<kind>/ { kind = text("kind") }
        in_error && /<what>/ && what == "" { what = text("what") }
        in_error && /<text>/ && what == "" { what = text("text") }
        in_error && /<stack>/ { stacks++ }
        # The stack of the error and that of its origin (where an uninitialised value came from)
        # both count for the code of the game; the first stack is the one shown.
        in_error && /<obj>/ && text("obj") == program { own_frame = 1 }
        in_error && /<fn>/ && stacks == 1 && nframes < 6 {
            frames = frames (nframes++ ? " < " : "") text("fn")
        }
        /<\/error>/ { flush() }
        # What suppressions (ours, and the ones valgrind brings for the C runtime and the
        # loader) took away, so that a pass can be seen to hide nothing.
        /<suppcounts>/ { in_supp = 1 }
        /<\/suppcounts>/ { in_supp = 0 }
        in_supp && /<count>/ { suppressed += text("count") }
        in_supp && /<name>/ { names = names (names == "" ? "" : ", ") text("name") }
        END {
            if (suppressed) print "  suppressed: " suppressed " (" names ")"
            printf "errors %d own %d suppressed %d\n", errors, own, suppressed
        }
    ' "$xml"
}

# Runs one game under memcheck and judges it; false when it fails.
check_game() {
    local g=$1 program=$2 log_dir=$3
    local size xml win status=''
    size=$(window_size "$g")
    [ -x "$program" ] || { echo "memcheck: no program $program" >&2; return 1; }
    program=$(realpath "$program")
    refuse_sanitized "$program"
    mkdir -p "$log_dir"
    xml="$log_dir/$g.memcheck.xml"

    scratch=$(mktemp -d)
    trap cleanup EXIT
    start_display

    local supp_opts=()
    if [ -f "$suppressions" ]; then supp_opts=(--suppressions="$suppressions"); fi
    say "$g: starting under valgrind on display $DISPLAY"
    valgrind --tool=memcheck --leak-check=no --track-origins=yes --num-callers=40 \
        --read-inline-info=yes --gen-suppressions=all "${supp_opts[@]}" \
        --xml=yes --xml-file="$xml" --log-file="$scratch/valgrind.log" \
        "$program" </dev/null >"$scratch/out.log" 2>"$scratch/err.log" &
    game_pid=$!

    local failed=0
    if ! win=$(wait_for_window "$size"); then
        echo "memcheck: $g: no ${size} window appeared" >&2
        failed=1
    else
        xdotool windowfocus --sync "$win"
        if ! first_frame_shown "$g" "$win"; then
            echo "memcheck: $g: no first frame in its window" >&2
            failed=1
        elif ! play "$g" "$win"; then
            failed=1
        fi
    fi
    xdotool mouseup 1 keyup Up Down Left Right space 2>/dev/null || true
    if game_running && ! quit_with_escape; then
        echo "memcheck: $g did not end within ${EXIT_TIMEOUT_S} s of Escape" >&2
        kill -KILL "$game_pid" 2>/dev/null || true
        failed=1
    fi
    status=0
    wait "$game_pid" || status=$?
    game_pid=''
    if [ "$status" -ne 0 ]; then
        echo "memcheck: $g ended with status $status" >&2
        failed=1
    fi

    local report counts errors own suppressed
    if [ -s "$xml" ]; then
        report=$(read_report "$xml" "$program")
        counts=$(tail -n 1 <<<"$report")
        errors=$(awk '{print $2}' <<<"$counts")
        own=$(awk '{print $4}' <<<"$counts")
        suppressed=$(awk '{print $6}' <<<"$counts")
    else
        echo "memcheck: $g: valgrind wrote no report" >&2
        report='' errors='?' own='?' suppressed='?'
        failed=1
    fi
    if [ "$errors" != 0 ]; then
        echo "memcheck: $g: valgrind reports $errors error(s) no suppression covers," \
            "$own with the game's own code in the stack:" >&2
        sed '$d' <<<"$report" >&2
        echo "memcheck: the full report and suggested suppressions are in $xml" >&2
        failed=1
    fi
    if [ "$failed" -ne 0 ]; then
        sed 's/^/  valgrind: /' "$scratch/valgrind.log" >&2 || true
        sed 's/^/  stderr: /' "$scratch/err.log" >&2 || true
    fi
    cleanup
    xvfb_pid='' scratch=''
    trap - EXIT

    # One row of the closing table: the game, its exit status and valgrind's counts.
    summary=$(printf '%-10s %6s %7s %10s %11s' "$g" "$status" "$errors" "$own" "$suppressed")
    if [ "$failed" -eq 0 ]; then
        say "$g: PASS: exit status 0, $errors memcheck errors, $suppressed suppressed (report $xml)"
        return 0
    fi
    say "$g: FAIL"
    return 1
}

# Suppressions may cover the library's and X's own errors only. Valgrind matches an entry against
# the top frames of a stack alone, so an entry that names main or a game's program (or a frame
# of any sort, with a wildcard, down to them) could hide an error of the game's own code.
check_suppressions() {
    [ -f "$suppressions" ] || return 0
    if grep -nE '^[[:space:]]*(fun:main[[:space:]]*$|obj:.*(orbitshot|wellfight|lander))' \
        "$suppressions" >&2; then
        echo "memcheck: $suppressions names the games' own code" >&2
        exit 2
    fi
}

# ---- main ------------------------------------------------------------------------------------
for tool in valgrind Xvfb xdotool xwininfo import; do
    command -v "$tool" >/dev/null || {
        echo "memcheck: $tool is missing: run scripts/deps.sh test" >&2
        exit 2
    }
done

check_suppressions

if [ "${1:-}" = --game ]; then
    [ $# -ge 3 ] && [ $# -le 4 ] || usage
    window_size "$2" >/dev/null
    check_game "$2" "$3" "${4:-$PWD}"
    exit
fi
[ $# -le 1 ] || usage

build=${1:-build/default}
cd "$repo"
if [ ! -f "$build/CMakeCache.txt" ]; then
    if [ "$build" = build/default ]; then
        cmake --preset default >/dev/null
    else
        cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
fi
if grep -q -- '-fsanitize' "$build/CMakeCache.txt"; then
    echo "memcheck: $build is a sanitizer build, which valgrind cannot run" >&2
    exit 2
fi
cmake --build "$build" --target orbitshot wellfight lander

results=()
failures=0
for g in orbitshot wellfight lander; do
    summary="$g"
    if check_game "$g" "$build/$g/$g" "$build/memcheck"; then
        results+=("$summary  PASS")
    else
        results+=("$summary  FAIL")
        failures=$((failures + 1))
    fi
done
echo
printf '%-10s %6s %7s %10s %11s  %s\n' game status errors "game code" suppressed result
printf '%s\n' "${results[@]}"
[ "$failures" -eq 0 ]
