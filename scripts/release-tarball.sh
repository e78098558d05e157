#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Makes the source release: arcade-trio-VERSION.tar.gz, the files git tracks under a top folder
# arcade-trio-VERSION/ and nothing built, and its SHA-256 sum in arcade-trio-VERSION.tar.gz.sha256,
# both in OUTDIR (build/dist by default). VERSION is the project's version in CMakeLists.txt.
# The tarball is the same on every run from the same files: names sorted, owner root, and every
# time stamp the release's date, that of the newest entry of the Debian changelog.
# Usage: scripts/release-tarball.sh [OUTDIR]
set -euo pipefail
# OUTDIR as given, from where the command was run; then the sources' top folder.
out=${1:+$(mkdir -p "$1" && cd "$1" && pwd)}
cd "$(dirname "$0")/.."
top=$(git rev-parse --show-toplevel 2>&1) || {
    echo "release-tarball: git cannot be used in $(pwd) (${top%%$'\n'*}), so there is no list" \
        "of its sources" >&2
    exit 1
}
[ "$top" = "$(pwd -P)" ] || {
    echo "release-tarball: $(pwd) is not a git checkout, so there is no list of its sources" >&2
    exit 1
}
out=${out:-$PWD/build/dist}
mkdir -p "$out"

version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release-tarball: no project version in CMakeLists.txt" >&2; exit 1; }
release_date=$(sed -n 's/^ -- .*  //p' packaging/debian/changelog.in | head -n 1)
epoch=$(LC_ALL=C date -u -d "$release_date" +%s)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release-tarball: the tracked files have changes that are not committed; they are packed as they are" >&2
fi

name=arcade-trio-$version
tarball=$out/$name.tar.gz
# The tracked files as they are in the working tree; a tracked file deleted there is left out.
git ls-files -z --cached --deleted | LC_ALL=C sort -z | uniq -z -u >"$out/$name.files"
tar --create --null --files-from="$out/$name.files" --transform="flags=r;s|^|$name/|" \
    --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode='a+rX,u+w,go-w' \
    --format=gnu | gzip -9n >"$tarball"
rm -f "$out/$name.files"
(cd "$out" && sha256sum "$name.tar.gz" >"$name.tar.gz.sha256")
echo "$tarball"
