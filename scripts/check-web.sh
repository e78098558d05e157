#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The web check, in one command: installs what is missing (scripts/deps.sh web), makes the web
# release with scripts/release-web.sh (the web preset's Emscripten build and the zip, in
# build/dist), unpacks the zip into build/web-site (the pages as a site serves them), serves
# that folder on a free port of 127.0.0.1, builds the reference programs natively and runs the
# tests of the pages in headless Chromium against it (the webtests presets), and last checks
# that the zip is reproducible (packaging/tests/web_release_test.sh, which makes it twice more,
# in build/web-release-test). Each step is timed, and a summary line names them all, or the step
# that failed; the first step that fails ends the check, and a missing tool fails it.
# Usage: scripts/check-web.sh [STEP...]   (from any folder; STEP: deps, zip, unpack, serve, tests
#                                         or reproducible: only those, in this order; all when
#                                         none is named)
set -euo pipefail
cd "$(dirname "$0")/.."
# Every build uses every core (CMake's builds are otherwise one compile at a time).
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
zip=$PWD/build/dist/arcade-trio-$version-web.zip
site=$PWD/build/web-site
check_name=web
check_steps=(deps zip unpack serve tests reproducible)
. scripts/timed-steps.sh
server_pid=
trap '[ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true' EXIT

# What the tests run: a tool that is missing fails the check.
tools() {
    local tool
    for tool in /usr/bin/python3 chromium chromedriver Xvfb cmake ctest; do
        command -v "$tool" >/dev/null || { echo "check-web: $tool is not installed" >&2; return 1; }
    done
    /usr/bin/python3 -c 'import selenium' ||
        { echo "check-web: python3-selenium is not installed" >&2; return 1; }
}
deps() {
    scripts/deps.sh web
    tools
}
# The zip, in build/dist.
make_zip() {
    local made
    made=$(scripts/release-web.sh)
    [ "$made" = "$zip" ] || { echo "check-web: the zip made is $made, not $zip" >&2; return 1; }
    ls -l "$zip"
}
# The zip's pages in build/web-site.
unpack() {
    local g
    rm -rf "$site"
    python3 -m zipfile -e "$zip" "$site"
    for g in index orbitshot wellfight lander; do
        [ -f "$site/$g.html" ] ||
            { echo "check-web: the zip has no $g.html at its root" >&2; return 1; }
    done
    ls -l "$site"
}
# build/web-site on a free port of 127.0.0.1, for as long as the check runs; its address in
# build/web-site.url.
serve() {
    local log=$PWD/build/web-server.log port='' i
    # The log is there before the server starts, which may write to it a moment later.
    : >"$log"
    /usr/bin/python3 -u -m http.server --bind 127.0.0.1 --directory "$site" 0 >"$log" 2>&1 &
    echo $! >build/web-server.pid
    for i in $(seq 100); do
        port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*/\1/p' "$log")
        [ -z "$port" ] || break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "check-web: the server did not start: $(cat "$log")" >&2; return 1; }
    echo "http://127.0.0.1:$port" >build/web-server.url
    cat build/web-server.url
}
# On the server of the step before; without it (that step not named), the tests serve the
# folder themselves.
web_tests() {
    cmake --preset webtests
    cmake --build --preset webtests
    if [ -f build/web-server.url ]; then
        ARCADE_TRIO_WEB_URL=$(cat build/web-server.url) ctest --preset webtests
    else
        ctest --preset webtests
    fi
}

step deps deps
step zip make_zip
step unpack unpack
rm -f build/web-server.pid build/web-server.url
step serve serve
[ ! -f build/web-server.pid ] || server_pid=$(cat build/web-server.pid)
step tests web_tests
kill "$server_pid" 2>/dev/null || true
server_pid=
step reproducible packaging/tests/web_release_test.sh
summary
