#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Builds the Allegro 4.4 game library for 64-bit Windows and prints the folder it is installed
# in. The source is the upstream tarball that Debian builds its own package from, fetched and
# checked by scripts/allegro-source.sh; the project's patches (packaging/windows/allegro/) are
# applied in order, and the library is built with its own CMake and the project's MinGW-w64
# toolchain file, static and without its add-ons, examples, tools, tests and documentation; its
# licence is installed beside it.
# The result is kept in a cache folder named after a hash of everything that makes it (the
# version, this script, the toolchain file and compiler, the patches), so that a second call
# with nothing changed prints it at once; the tarball is kept too. A failure stops with one line
# saying what failed, and status 1.
# Usage: scripts/windows-allegro.sh
set -euo pipefail

version=4.4.3.1
compiler=x86_64-w64-mingw32-gcc-posix

top=$(cd "$(dirname "$0")/.." && pwd -P)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
patches=("$top"/packaging/windows/allegro/*.patch)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/arcade-trio

fail() {
    echo "windows-allegro: $*" >&2
    exit 1
}
# The line of a tool's output LOG that says what went wrong: the first that matches PATTERN, or
# else its last.
reason() { # LOG PATTERN
    grep -m 1 -i -e "$2" "$1" || tail -n 1 "$1"
}

for tool in cmake flock patch sha256sum "$compiler"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh windows installs it)"
done
[ -e "${patches[0]}" ] || fail "no patches in $top/packaging/windows/allegro"

key=$({
    echo "$version"
    cat "$0" "$toolchain"
    "$compiler" --version | sed -n 1p
    for p in "${patches[@]}"; do
        echo "== ${p##*/}"
        cat "$p"
    done
} | sha256sum | cut -c 1-16)
prefix=$cache/allegro-$version-mingw-$key
library=$prefix/lib/liballeg.a
# The library's licence, which goes with every program that holds it.
licence=share/doc/allegro/license.txt

if [ -f "$library" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache"
# One build of a prefix at a time; a second caller waits for it and takes its result.
exec 9>"$cache/.lock-$key"
flock 9
if [ -f "$library" ]; then
    echo "$prefix"
    exit 0
fi

work=$(mktemp -d "$cache/build-$key.XXXXXX")
trap 'rm -rf "$work"' EXIT

source_tarball=$("$top/scripts/allegro-source.sh") || exit 1

src=$work/allegro-$version
mkdir "$src"
tar -xzf "$source_tarball" -C "$src" --strip-components=1 2> "$work/tar.log" ||
    fail "cannot unpack $source_tarball: $(reason "$work/tar.log" '^tar:')"
patch_trouble='failed\|reversed\|malformed\|can.t find'
for p in "${patches[@]}"; do
    patch -d "$src" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch -i "$p" \
        > "$work/patch.log" 2>&1 ||
        fail "${p#"$top"/} does not apply to Allegro $version:" \
             "$(reason "$work/patch.log" "$patch_trouble")"
done

echo "windows-allegro: building Allegro $version for Windows in $prefix" >&2
# Nothing of the folders the library was built in goes into it (file names in __FILE__).
log=$cache/allegro-$version-mingw-$key.log
if ! {
    cmake -S "$src" -B "$work/build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_FLAGS="-ffile-prefix-map=$work=." \
        -DSHARED=OFF -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF \
        -DWANT_EXAMPLES=OFF -DWANT_TOOLS=OFF -DWANT_TESTS=OFF -DWANT_DOCS=OFF &&
        cmake --build "$work/build" --parallel "$(nproc)" &&
        DESTDIR=$work/stage cmake --install "$work/build" &&
        install -D -m 644 "$src/docs/txt/license.txt" "$work/stage$prefix/$licence"
} > "$log" 2>&1; then
    fail "building Allegro $version failed; its output is in $log"
fi
[ -f "$work/stage$library" ] ||
    fail "building Allegro $version made no ${library##*/}; its output is in $log"
rm -f "$log"
rm -rf "$prefix"
mv "$work/stage$prefix" "$prefix"
echo "$prefix"
