#!/usr/bin/env bash
# Makes docs/screenshots/GAME.png for the README: builds each game, runs the real program on a
# private virtual display (Xvfb), plays a moment of it with real X input and grabs its window.
# Usage: scripts/screenshots.sh [GAME...]      (all three games when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

games=("$@")
[ ${#games[@]} -gt 0 ] || games=(orbitshot wellfight lander)
for g in "${games[@]}"; do
    case "$g" in
        orbitshot | wellfight | lander) ;;
        *) echo "usage: $0 [orbitshot|wellfight|lander]..." >&2; exit 2 ;;
    esac
done

scripts/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default --target "${games[@]}"
mkdir -p docs/screenshots

scratch=$(mktemp -d)
xvfb_pid='' game_pid=''
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

. scripts/virtual_display.sh

# Prints the id of the viewable top-level window of the given size, waiting for it to appear.
wait_for_window() {
    local size=$1 id
    for _ in $(seq 200); do
        id=$(xwininfo -root -children | awk -v s="$size" '$0 ~ " " s "\\+" {print $1; exit}')
        if [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "screenshots: no ${size} window appeared" >&2
    exit 1
}

# A moment of play that shows what each game is about; the grab comes right after it.
play_a_moment() {
    local g=$1 win=$2
    case "$g" in
    orbitshot)
        xdotool mousemove --window "$win" 620 140 mousedown 1 sleep 0.4 mouseup 1 sleep 0.25
        xdotool mousemove --window "$win" 180 470 mousedown 1 sleep 0.3
        ;;
    wellfight)
        # Left alone, the ship falls into the well beside its start within half a second:
        # Down and Left at once carry it clear, firing on the way.
        xdotool mousemove --window "$win" 560 220 keydown Down keydown Left
        for _ in 1 2 3 4; do xdotool key --delay 100 space; done
        xdotool keyup Down keyup Left
        sleep 0.3
        ;;
    lander)
        xdotool keydown Up sleep 0.3
        ;;
    esac
}

for g in "${games[@]}"; do
    case "$g" in
        lander) size=640x480 ;;
        *) size=800x600 ;;
    esac
    start_display
    "build/default/$g/$g" &
    game_pid=$!
    win=$(wait_for_window "$size")
    # wellfight's first moments matter (see play_a_moment): it gets the keyboard at once.
    [ "$g" = wellfight ] || sleep 0.5
    xdotool windowfocus --sync "$win"
    play_a_moment "$g" "$win"
    import -window "$win" -define png:exclude-chunks=date,time "docs/screenshots/$g.png"
    xdotool mouseup 1 keyup Up key --delay 300 Escape
    for _ in $(seq 50); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "screenshots: $g did not leave with Escape" >&2
        exit 1
    fi
    wait "$game_pid" || { echo "screenshots: $g ended with status $?" >&2; exit 1; }
    game_pid=''
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=''
    echo "screenshots: docs/screenshots/$g.png"
done
