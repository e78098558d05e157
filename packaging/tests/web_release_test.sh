#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Checks that scripts/release-web.sh, run twice, makes the same zip byte for byte. The first run
# is in the checkout, started from WORK with a relative OUTDIR, under umask 022, the C locale and
# UTC; the second, later, is in a copy of the tracked files in another folder (as the working tree
# has them, as the source release packs them), with the default OUTDIR, under umask 002, a UTF-8
# locale and the time zone of the Chatham Islands (12:45 ahead of UTC, 13:45 in summer). Each sum
# beside its zip must match it. Every entry must carry the release's date (the newest entry of
# the Debian changelog), fixed modes and no extra fields, and the site's pages, programs and
# licences must be at the zip's root.
# Usage: packaging/tests/web_release_test.sh [WORK]   (WORK: build/web-release-test)
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
. "$source/packaging/tests/checks.sh"
work=${1:-$source/build/web-release-test}
release_script=release-web.sh
name_of_zip() { echo "arcade-trio-$1-web"; }
. "$source/packaging/tests/two_releases.sh"

make_two_releases Pacific/Chatham

python3 - "$first" "$epoch" <<'PY' || fail "the zip's entries are not as they must be"
import sys
import time
import zipfile

zip_path, epoch = sys.argv[1:3]
release_time = time.gmtime(int(epoch))[:6]
wanted_files = ["index.html", "index.webmanifest", "page.js", "page.css", "LICENSE.txt",
                "licences/Allegro.txt"]
wanted_files += ["controls.js", "controls.css"]
for game in ("orbitshot", "wellfight", "lander"):
    wanted_files += [f"{game}.html", f"{game}.js", f"{game}.wasm", f"{game}.webmanifest"]
bad = []
with zipfile.ZipFile(zip_path) as z:
    infos = z.infolist()
    names = [i.filename for i in infos]
    if names != sorted(names):
        bad.append("the entries are not in name order")
    for file in wanted_files:
        if file not in names:
            bad.append(f"no {file} at the zip's root")
    for i in infos:
        mode = i.external_attr >> 16
        wanted = 0o40755 if i.is_dir() else 0o100644
        if mode != wanted:
            bad.append(f"{i.filename}: mode {mode:o}, not {wanted:o}")
        if i.date_time != release_time:
            bad.append(f"{i.filename}: dated {i.date_time}, not the release's {release_time}")
        if i.extra or i.comment:
            bad.append(f"{i.filename}: has an extra field or a comment")
    if z.comment:
        bad.append("the zip has a comment")
for b in bad:
    print(b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
games=(web)
finish
