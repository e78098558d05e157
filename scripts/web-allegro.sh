#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Builds the core of the Allegro 4.4 game library for the browser (WebAssembly, with
# Emscripten) and prints the folder it is installed in. The source is the upstream tarball that
# Debian builds its own package from, fetched and checked by scripts/allegro-source.sh; the
# project's patches (packaging/web/allegro/*.patch), if any, are applied in order. Only the
# library's portable core is compiled (its src/*.c, src/c/*.c and colour conversions), with the
# project's platform headers (allegro-web/include/); the drivers that meet the browser are the
# project's own, built with the games (allegro-web/), so that changing one does not build this
# again. The folder holds lib/liballeg.a, include/ (the library's headers and the platform's)
# and the licence, share/doc/allegro/license.txt.
# The result is kept in a cache folder named after a hash of everything that makes it (the
# version, this script, the compiler, the platform headers, the patches), so that a second call
# with nothing changed prints it at once. Two builds of the same make the same archive: its
# members in name order, no time stamps, and nothing of the folders it was built in. A failure
# stops with one line saying what failed, and status 1.
# Usage: scripts/web-allegro.sh
set -euo pipefail

version=4.4.3.1
optimisation=-O2

top=$(cd "$(dirname "$0")/.." && pwd -P)
platform_headers=$top/allegro-web/include
patches=()
for p in "$top"/packaging/web/allegro/*.patch; do
    [ -e "$p" ] && patches+=("$p")
done
cache=${XDG_CACHE_HOME:-$HOME/.cache}/arcade-trio

fail() {
    echo "web-allegro: $*" >&2
    exit 1
}
# The line of a tool's output LOG that says what went wrong: the first that matches PATTERN, or
# else its last.
reason() { # LOG PATTERN
    grep -m 1 -i -e "$2" "$1" || tail -n 1 "$1"
}

for tool in emcc emar flock patch sha256sum xargs; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh web installs it)"
done
[ -f "$platform_headers/allegro/platform/alplatf.h" ] ||
    fail "no platform headers in $platform_headers"

key=$({
    echo "$version $optimisation"
    cat "$0"
    emcc --version 2>&1 | sed -n 1p
    (cd "$platform_headers" && find . -type f | LC_ALL=C sort | while read -r f; do
        echo "== $f"
        cat "$f"
    done)
    for p in ${patches[@]+"${patches[@]}"}; do
        echo "== ${p##*/}"
        cat "$p"
    done
} | sha256sum | cut -c 1-16)
prefix=$cache/allegro-$version-web-$key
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
for p in ${patches[@]+"${patches[@]}"}; do
    patch -d "$src" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch -i "$p" \
        > "$work/patch.log" 2>&1 ||
        fail "${p#"$top"/} does not apply to Allegro $version:" \
             "$(reason "$work/patch.log" "$patch_trouble")"
done

echo "web-allegro: building Allegro $version for the browser in $prefix" >&2
stage=$work/stage
mkdir -p "$stage/include" "$stage/lib" "$work/objects"
# The headers a program includes: the library's own, with the platform's beside them.
cp -R "$src/include/allegro.h" "$src/include/allegro" "$stage/include/"
rm -f "$stage"/include/allegro/platform/*.cmake "$stage"/include/allegro/platform/*.hin
cp -R "$platform_headers/." "$stage/include/"
install -D -m 644 "$src/docs/txt/license.txt" "$stage/$licence"

# The portable core: the files Allegro's own build compiles on every platform, one object each,
# named after its source (src/c/cgfx8.c -> c_cgfx8.o). Nothing of the folders the library was
# built in goes into it (file names in __FILE__).
log=$cache/allegro-$version-web-$key.log
(cd "$src" && ls src/*.c src/c/*.c src/misc/colconv.c src/misc/ccolconv.c) |
    LC_ALL=C sort > "$work/core.list"
[ "$(wc -l < "$work/core.list")" -eq 97 ] ||
    fail "Allegro $version's core is not the 97 files it should be ($work/core.list)"
compile() { # SOURCE (relative to the source folder)
    local object=${1#src/}
    object=$work/objects/${object//\//_}
    emcc "$optimisation" -DALLEGRO_SRC -DALLEGRO_LIB_BUILD -ffile-prefix-map="$work"=. \
        -I "$stage/include" -c "$1" -o "${object%.c}.o"
}
export -f compile
export work optimisation stage
if ! (cd "$src" && xargs -P "$(nproc)" -I {} bash -c 'compile "$@"' _ {} < "$work/core.list") \
    > "$log" 2>&1; then
    fail "compiling Allegro $version failed ($(reason "$log" 'error:')); its output is in $log"
fi
(cd "$work/objects" && LC_ALL=C ls -- *.o > ../objects.list &&
    emar crsD "$stage/lib/liballeg.a" $(cat ../objects.list)) >> "$log" 2>&1 ||
    fail "archiving Allegro $version failed; its output is in $log"
rm -f "$log"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
