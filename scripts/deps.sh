#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Installs the Debian packages that building needs; with "package", also what making the Debian
# package needs, with "test", also what testing needs, and with "piuparts", what making the
# package and Debian's install test of it (scripts/piuparts.sh) need, and with "windows", what
# testing needs and what building the Windows programs, their zip and their tests under Wine
# need (scripts/check-windows.sh), and with "web", what building the games for the browser, their
# zip and their tests in Chromium need (scripts/check-web.sh), and with "debian13", what making a
# fresh Debian 13 for scripts/check-debian13.sh needs. Several sets named at once are installed
# together, in one download (as CI does for all its steps before the first). Only what is missing
# is installed; the package lists are refreshed once, first.
# Usage: scripts/deps.sh [SET...]   (SET: build, package, test, piuparts, windows, web, debian13;
#                                    build when none is named)
set -euo pipefail

build_pkgs=(build-essential cmake pkg-config liballegro4-dev libx11-dev libpng-dev
            librsvg2-bin)
package_pkgs=(dpkg-dev file)
# Testing; the GNOME session tests need GNOME's compositor (mutter), its Xwayland and a session
# bus (dbus-daemon has dbus-run-session), by the same names on Debian 12 and 13.
test_pkgs=(libgtest-dev libbenchmark-dev xvfb libxtst-dev valgrind desktop-file-utils appstream
           lintian reuse python3-debian mutter xwayland dbus-daemon)
piuparts_pkgs=(piuparts)
# The Windows build: MinGW-w64's compilers of the POSIX thread model (the toolchain file in
# cmake/), what scripts/windows-allegro.sh fetches, checks and patches the game library's source
# with, and icotool for the programs' icons; its tests: 64-bit Wine and a window manager on a
# virtual display; its release: python3, which writes the zip.
windows_pkgs=(g++-mingw-w64-x86-64-posix curl ca-certificates debian-archive-keyring patch
              icoutils wine wine64 openbox python3)
# The web build: Emscripten (with node, which runs the games' --help for their pages), what
# scripts/allegro-source.sh and scripts/web-allegro.sh fetch, check, patch and build the game
# library with, and the licence texts its runtime's licences name (base-files' common
# licences); its release: python3, which writes the zip; its tests: Chromium, its driver and
# Selenium.
web_pkgs=(emscripten nodejs curl ca-certificates debian-archive-keyring patch base-files python3
          chromium chromium-driver python3-selenium)
# The Debian 13 check makes its system with mmdebstrap.
debian13_pkgs=(mmdebstrap)

usage="usage: $0 [build|package|test|piuparts|windows|web|debian13]..."
wanted=()
for set_name in "${@:-build}"; do
    case "$set_name" in
        build) wanted+=("${build_pkgs[@]}") ;;
        package) wanted+=("${build_pkgs[@]}" "${package_pkgs[@]}") ;;
        test) wanted+=("${build_pkgs[@]}" "${package_pkgs[@]}" "${test_pkgs[@]}") ;;
        piuparts) wanted+=("${build_pkgs[@]}" "${package_pkgs[@]}" "${piuparts_pkgs[@]}") ;;
        windows)
            wanted+=("${build_pkgs[@]}" "${package_pkgs[@]}" "${test_pkgs[@]}" "${windows_pkgs[@]}")
            ;;
        web) wanted+=("${build_pkgs[@]}" "${package_pkgs[@]}" "${test_pkgs[@]}" "${web_pkgs[@]}") ;;
        debian13) wanted+=("${debian13_pkgs[@]}") ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null; then
    as_root=(sudo)
else
    echo "deps: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
    exit 1
fi
echo "deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Acquire::Retries=5 "${missing[@]}"
