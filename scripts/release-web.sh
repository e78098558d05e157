#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Makes the web release: builds the three games for the browser (the web preset, with
# Emscripten, configured afresh) and packs their pages in arcade-trio-VERSION-web.zip, with its
# SHA-256 sum in arcade-trio-VERSION-web.zip.sha256, both in OUTDIR (build/dist by default).
# VERSION is the project's version in CMakeLists.txt. The zip's root is the site, as a static
# web server or a games site takes it: index.html, each game's page, program and picture
# (GAME.html, GAME.js, GAME.wasm, GAME.png, GAME.svg, GAME.webmanifest), page.js, page.css,
# controls.js, controls.css and index.webmanifest; LICENSE.txt, the
# project's licence; and licences/, the licences of what the programs hold, as the web build
# gathered them (the game library's from its source, Emscripten's runtime's from Debian's
# emscripten package). The zip is the same on every run from the same sources, whatever the
# folder, umask, locale or time zone: its entries in name order, each with the release's date
# (that of the newest entry of the Debian changelog, written as it is, in UTC), fixed modes and
# no extra fields.
# Usage: scripts/release-web.sh [OUTDIR]   (from any folder; prints the zip's path)
set -euo pipefail
# OUTDIR as given, from where the command was run; then the sources' top folder.
out=${1:+$(mkdir -p "$1" && cd "$1" && pwd)}
cd "$(dirname "$0")/.."
out=${out:-$PWD/build/dist}

for tool in cmake emcc node python3 sha256sum; do
    command -v "$tool" >/dev/null || {
        echo "release-web: $tool is not installed: run scripts/deps.sh web" >&2
        exit 1
    }
done
# Emscripten's tools run on node with Debian's node modules (acorn among them), which a node
# other than Debian's does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$out"
version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release-web: no project version in CMakeLists.txt" >&2; exit 1; }
release_date=$(sed -n 's/^ -- .*  //p' packaging/debian/changelog.in | head -n 1)
epoch=$(LC_ALL=C date -u -d "$release_date" +%s)

# The build's own output goes to stderr: stdout is the zip's path alone. A fresh configure, so
# that nothing an earlier configure left in the cache makes this build.
cmake --preset web --fresh >&2
cmake --build --preset web >&2

games=(orbitshot wellfight lander)
entries=(index.html index.webmanifest page.css page.js controls.css controls.js LICENSE.txt)
for g in "${games[@]}"; do
    entries+=("$g.html" "$g.js" "$g.wasm" "$g.png" "$g.svg" "$g.webmanifest")
done
for f in Allegro.txt Emscripten.txt musl.txt compiler-rt.txt libc++.txt libc++abi.txt; do
    entries+=("licences/$f")
done
for e in "${entries[@]}"; do
    [ -f "build/web/$e" ] || {
        echo "release-web: the web build made no build/web/$e" >&2
        exit 1
    }
done

name=arcade-trio-$version-web
zip=$out/$name.zip
rm -f "$zip" "$zip.sha256"
python3 - "$zip" "$epoch" build/web "${entries[@]}" <<'EOF'
import os
import sys
import time
import zipfile

zip_path, epoch, site = sys.argv[1:4]
listed = sys.argv[4:]
# DOS time stamps hold local time with no zone: the release's date is written as UTC reads it.
when = time.gmtime(int(epoch))[:6]
UNIX = 3  # "made by" system: the modes below are Unix modes
DIRECTORY_MODE, FILE_MODE = 0o40755, 0o100644
MSDOS_DIRECTORY = 0x10

members = {}
for name in listed:
    with open(os.path.join(site, name), "rb") as f:
        members[name] = f.read()
    # Each folder above the file, as an entry of its own.
    parent = os.path.dirname(name)
    while parent:
        members[f"{parent}/"] = None
        parent = os.path.dirname(parent)

tmp = zip_path + ".part"
with zipfile.ZipFile(tmp, "w") as z:
    for name in sorted(members):
        data = members[name]
        info = zipfile.ZipInfo(name, when)
        info.create_system = UNIX
        if data is None:
            info.external_attr = DIRECTORY_MODE << 16 | MSDOS_DIRECTORY
            z.writestr(info, b"", compress_type=zipfile.ZIP_STORED)
        else:
            info.external_attr = FILE_MODE << 16
            z.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
os.replace(tmp, zip_path)
EOF
(cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")
echo "$zip"
