#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Debian's install test of the package: builds it with the release preset, as the README's
# Install section does, then has piuparts install, remove and purge it in a fresh minimal system
# of this machine's Debian release (Debian 12 on Debian 12), made from the mirror this system's
# apt uses for Debian. piuparts fails when the package cannot be installed or removed, or when
# anything of it is left after the purge. Installs what is missing first (piuparts among it);
# needs root (asks sudo otherwise) for piuparts. Given a package, it tests that one instead of
# building it: CI hands it the package that ./check's release test built with the release preset
# from the checkout and found the same, byte for byte, as the one built from the source release.
# Usage: scripts/piuparts.sh [PACKAGE.deb]   (from any folder; a relative path from where it runs)
#   PIUPARTS_MIRROR=URL  the Debian mirror to use instead of the one this system's apt uses
set -euo pipefail
given=${1:+$(readlink -f "$1")}
cd "$(dirname "$(readlink -f "$0")")/.."
# Every build uses every core (CMake's builds are otherwise one compile at a time).
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

scripts/deps.sh piuparts
if [ -n "${PIUPARTS_MIRROR:-}" ]; then
    mirror=$PIUPARTS_MIRROR
elif ! mirror=$(scripts/debian-mirror.sh main); then
    echo "piuparts: no Debian mirror to make the system from: set PIUPARTS_MIRROR=URL" >&2
    exit 1
fi
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

if [ -n "$given" ]; then
    deb=$given
    [ -f "$deb" ] || { echo "piuparts: there is no package $1" >&2; exit 1; }
else
    echo "== piuparts: the package, with the release preset"
    cmake --preset release >/dev/null
    cmake --build --preset release
    (cd build/release && cpack -G DEB >/dev/null)
    version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
    deb=$PWD/build/release/arcade-trio_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || { echo "piuparts: cpack made no $deb" >&2; exit 1; }
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "piuparts: needs root, or sudo to become root" >&2; exit 1; }
    as_root=(sudo)
fi
echo "== piuparts: install, remove and purge $(basename "$deb") in a fresh Debian $codename from $mirror"
start=$SECONDS
# The package is new to the archive: there is no earlier version to upgrade from.
"${as_root[@]}" piuparts --log-level=info --distribution="$codename" --mirror="$mirror main" \
    --no-upgrade-test "$deb"
echo "== piuparts: passed in $((SECONDS - start)) s"
