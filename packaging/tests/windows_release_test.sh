#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Checks the Windows release as a player and a distribution take it: scripts/release-windows.sh,
# run twice, makes the same zip byte for byte. The first run is in the checkout, started from
# WORK with a relative OUTDIR, under umask 022, the C locale and UTC; the second, later, is in a
# copy of the tracked files in another folder (as the working tree has them, as the source
# release packs them), with the default OUTDIR, under umask 002, a UTF-8 locale and a time zone
# 12:45 ahead. Each sum beside its zip must match it. The zip must hold just the three programs,
# README.txt, LICENSE.txt and the licences under the top folder arcade-trio-VERSION/, each with
# the release's date (the newest entry of the Debian changelog), fixed modes and no extra
# fields; the programs as the build made them; the text files with CRLF line ends only, README.txt
# plain ASCII with the version filled in, LICENSE.txt the project's licence.
# Usage: packaging/tests/windows_release_test.sh [WORK]   (WORK: build/windows-release-test)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
. "$source/packaging/tests/checks.sh"
work=${1:-$source/build/windows-release-test}
release_script=release-windows.sh
name_of_zip() { echo "arcade-trio-$1-windows-x86_64"; }
. "$source/packaging/tests/two_releases.sh"
dir=arcade-trio-$version

make_two_releases '<+1245>-12:45'

# What the zip holds, each entry as it must be; the programs as the checkout's build made them.
expected_entries="$dir/
$dir/LICENSE.txt
$dir/README.txt
$dir/lander.exe
$dir/licences/
$dir/licences/Allegro.txt
$dir/licences/GCC.txt
$dir/licences/MinGW-w64.txt
$dir/orbitshot.exe
$dir/wellfight.exe"
python3 - "$first" "$epoch" "$source" "$dir" "$expected_entries" <<'EOF' || fail "the zip's entries are not as they must be"
import sys
import time
import zipfile

zip_path, epoch, source, top, expected = sys.argv[1:6]
release_time = time.gmtime(int(epoch))[:6]
games = ("orbitshot", "wellfight", "lander")
bad = []
with zipfile.ZipFile(zip_path) as z:
    infos = z.infolist()
    names = [i.filename for i in infos]
    if names != expected.split("\n"):
        bad.append(f"the entries, in their order, are {names}")
    for i in infos:
        mode = i.external_attr >> 16
        if i.is_dir():
            wanted = 0o40755
        elif i.filename.endswith(".exe"):
            wanted = 0o100755
        else:
            wanted = 0o100644
        if mode != wanted:
            bad.append(f"{i.filename}: mode {mode:o}, not {wanted:o}")
        if i.date_time != release_time:
            bad.append(f"{i.filename}: dated {i.date_time}, not the release's {release_time}")
        if i.extra or i.comment:
            bad.append(f"{i.filename}: has an extra field or a comment")
    if z.comment:
        bad.append("the zip has a comment")
    for g in games:
        with open(f"{source}/build/windows/{g}/{g}.exe", "rb") as f:
            if z.read(f"{top}/{g}.exe") != f.read():
                bad.append(f"{g}.exe is not the program the build made")
    for i in infos:
        if i.is_dir() or not i.filename.endswith(".txt"):
            continue
        text = z.read(i)
        if not text.endswith(b"\r\n") or text.count(b"\n") != text.count(b"\r\n") or \
                text.count(b"\r") != text.count(b"\r\n"):
            bad.append(f"{i.filename}: not every line ends in CRLF")
    readme = z.read(f"{top}/README.txt")
    if not readme.isascii():
        bad.append("README.txt is not plain ASCII")
    if b"@PROJECT_VERSION@" in readme or top.encode() not in readme:
        bad.append("README.txt does not name the version")
    for word in [f"{g}.exe".encode() for g in games] + [b"--help", b"--version"]:
        if word not in readme:
            bad.append(f"README.txt does not name {word.decode()}")
    for licence in ("Allegro.txt", "MinGW-w64.txt", "GCC.txt"):
        text = z.read(f"{top}/licences/{licence}")
        with open(f"{source}/build/windows/licences/{licence}", "rb") as f:
            if text != b"\xef\xbb\xbf" + f.read().replace(b"\n", b"\r\n"):
                bad.append(f"licences/{licence} is not the licence the build gathered, in UTF-8")
    with open(f"{source}/LICENSE", "rb") as f:
        if z.read(f"{top}/LICENSE.txt") != f.read().replace(b"\n", b"\r\n"):
            bad.append("LICENSE.txt is not the project's LICENSE")
for b in bad:
    print(f"  {b}", file=sys.stderr)
sys.exit(1 if bad else 0)
EOF

[ "$failures" -ne 0 ] ||
    echo "$name.zip: $(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -d' ' -f1)"
finish
