#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Makes the Windows release: builds the three programs for Windows (the windows preset, a cross
# build with MinGW-w64) and packs them in arcade-trio-VERSION-windows-x86_64.zip, with its SHA-256
# sum in arcade-trio-VERSION-windows-x86_64.zip.sha256, both in OUTDIR (build/dist by default).
# VERSION is the project's version in CMakeLists.txt. Everything lies under one top folder
# arcade-trio-VERSION/: orbitshot.exe, wellfight.exe and lander.exe; README.txt, the players' text
# (packaging/windows/README.txt.in); LICENSE.txt, the project's licence; and licences/, the
# licences of what the programs hold, as the Windows build gathered them from their sources
# (build/windows/licences/: the game library's from its source, MinGW-w64's and GCC's from
# Debian's copyright files of the cross compiler). The text files get Windows' line ends (CRLF),
# so that any Notepad shows them; the licences, which name people in their own alphabets, are
# UTF-8 and start with its byte order mark. The zip is the same on every run from the same
# sources and programs, whatever the folder, umask, locale or time zone: its entries in a fixed
# order, each with the release's date (that of the newest entry of the Debian changelog, written
# as it is, in UTC), fixed modes and no extra fields.
# Usage: scripts/release-windows.sh [OUTDIR]   (from any folder; prints the zip's path)
set -euo pipefail
# OUTDIR as given, from where the command was run; then the sources' top folder.
out=${1:+$(mkdir -p "$1" && cd "$1" && pwd)}
cd "$(dirname "$0")/.."
out=${out:-$PWD/build/dist}
mkdir -p "$out"

# Every tool the release needs, asked for before anything is built, so that a machine without one
# hears it in one line at once rather than deep in the build: CMake and the cross compilers, the
# icons' makers (rsvg-convert, icotool), what fetches, checks and patches the game library's
# source, and python3, which writes the zip.
missing=()
for tool in cmake x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix \
    x86_64-w64-mingw32-windres rsvg-convert icotool apt-get awk curl flock patch sha256sum python3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ ${#missing[@]} -eq 0 ] || {
    echo "release-windows: not installed: ${missing[*]}; run scripts/deps.sh windows" >&2
    exit 1
}
version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release-windows: no project version in CMakeLists.txt" >&2; exit 1; }
release_date=$(sed -n 's/^ -- .*  //p' packaging/debian/changelog.in | head -n 1)
epoch=$(LC_ALL=C date -u -d "$release_date" +%s)

# The build's own output goes to stderr: stdout is the zip's path alone.
cmake --preset windows >&2
cmake --build --preset windows >&2
games=(orbitshot wellfight lander)
for g in "${games[@]}"; do
    [ -f "build/windows/$g/$g.exe" ] || {
        echo "release-windows: the Windows build made no build/windows/$g/$g.exe" >&2
        exit 1
    }
done

name=arcade-trio-$version-windows-x86_64
zip=$out/$name.zip
rm -f "$zip" "$zip.sha256"
# Each entry: its name under the top folder, the file it is made from, and its kind: a program,
# text that gets CRLF line ends (and the version for @PROJECT_VERSION@), or a licence, UTF-8 text
# that gets CRLF line ends and a byte order mark.
entries=()
for g in "${games[@]}"; do
    entries+=("$g.exe" "build/windows/$g/$g.exe" program)
done
entries+=(README.txt packaging/windows/README.txt.in text LICENSE.txt LICENSE text)
for f in Allegro.txt MinGW-w64.txt GCC.txt; do
    [ -f "build/windows/licences/$f" ] || {
        echo "release-windows: the Windows build gathered no licences/$f" >&2
        exit 1
    }
    entries+=("licences/$f" "build/windows/licences/$f" licence)
done
python3 - "$zip" "arcade-trio-$version" "$version" "$epoch" "${entries[@]}" <<'EOF'
import os
import sys
import time
import zipfile

zip_path, top, version, epoch = sys.argv[1:5]
listed = sys.argv[5:]
# DOS time stamps hold local time with no zone: the release's date is written as UTC reads it.
when = time.gmtime(int(epoch))[:6]
UNIX = 3  # "made by" system: the modes below are Unix modes
DIRECTORY_MODE, FILE_MODE, PROGRAM_MODE = 0o40755, 0o100644, 0o100755
MSDOS_DIRECTORY = 0x10

members = {}
for dest, source, kind in zip(listed[0::3], listed[1::3], listed[2::3]):
    with open(source, "rb") as f:
        data = f.read()
    if kind == "text":
        # Plain ASCII reads the same in every code page a Notepad may use.
        if not data.isascii() or b"\r" in data:
            sys.exit(f"release-windows: {source} must be plain ASCII with LF line ends")
        data = data.replace(b"@PROJECT_VERSION@", version.encode()).replace(b"\n", b"\r\n")
        mode = FILE_MODE
    elif kind == "licence":
        data.decode("utf-8")  # a licence that is not UTF-8 stops the release
        data = b"\xef\xbb\xbf" + data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        mode = FILE_MODE
    else:
        mode = PROGRAM_MODE
    members[f"{top}/{dest}"] = (data, mode)
    # Each folder above the file, as an entry of its own.
    parent = os.path.dirname(dest)
    while parent:
        members[f"{top}/{parent}/"] = (None, DIRECTORY_MODE)
        parent = os.path.dirname(parent)
members[f"{top}/"] = (None, DIRECTORY_MODE)

tmp = zip_path + ".part"
with zipfile.ZipFile(tmp, "w") as z:
    for name in sorted(members):
        data, mode = members[name]
        info = zipfile.ZipInfo(name, when)
        info.create_system = UNIX
        info.external_attr = mode << 16
        if data is None:
            info.external_attr |= MSDOS_DIRECTORY
            z.writestr(info, b"", compress_type=zipfile.ZIP_STORED)
        else:
            z.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
os.replace(tmp, zip_path)
EOF
(cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")
echo "$zip"
