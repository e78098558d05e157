#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Fetches the source of the Allegro 4.4 game library that the Windows and web builds build, and
# prints the path of its tarball. The source is the upstream tarball that Debian builds its own
# package from, fetched from the Debian mirror this machine's apt uses and checked against the
# checksum in the source package's signed description (.dsc). Both are kept in the cache's
# downloads folder; a tarball fetched before is taken again as long as it matches its .dsc. A
# failure stops with one line saying what failed, and status 1.
# Usage: scripts/allegro-source.sh
set -euo pipefail

version=4.4.3.1
source_package=allegro4.4
tarball=${source_package}_${version}.orig.tar.gz
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

top=$(cd "$(dirname "$0")/.." && pwd -P)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/arcade-trio
downloads=$cache/downloads
dsc=$downloads/${source_package}_$version.dsc

fail() {
    echo "allegro-source: $*" >&2
    exit 1
}
# The line of a tool's output LOG that says what went wrong: the first that matches PATTERN, or
# else its last.
reason() { # LOG PATTERN
    grep -m 1 -i -e "$2" "$1" || tail -n 1 "$1"
}

for tool in apt-get awk curl flock sha256sum; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh windows installs it)"
done

# The tarball's line in a .dsc: "SHA256 SIZE NAME" under Checksums-Sha256.
dsc_checksum() {
    awk -v name="$tarball" '/^Checksums-Sha256:/ { in_sums = 1; next }
        in_sums && /^ / && $3 == name { print $1; exit }
        in_sums && !/^ / { in_sums = 0 }' "$1"
}
tarball_matches() { # DSC TARBALL
    local sum
    sum=$(dsc_checksum "$1")
    [ -n "$sum" ] && [ "$(sha256sum < "$2" | cut -d ' ' -f 1)" = "$sum" ]
}
have_source() {
    [ -f "$dsc" ] && [ -f "$downloads/$tarball" ] && tarball_matches "$dsc" "$downloads/$tarball"
}

# Fetches the .dsc and the tarball into the downloads folder. Where they are, as a deb-src view
# of the mirror names them, comes from apt's signed index, read into an apt state of this
# script's own: the system's sources and lists stay untouched.
fetch_source() {
    local mirror codename apt_dir apt uris dsc_uri dsc_sum tarball_uri
    mirror=$("$top/scripts/debian-mirror.sh" 2>&1) ||
        fail "no Debian mirror to fetch Allegro's source from: ${mirror##*$'\n'}"
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt_dir=$work/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    echo "deb-src [signed-by=$keyring] $mirror $codename main" > "$apt_dir/sources.list"
    apt=(apt-get -q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
         -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
         -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
    "${apt[@]}" update --error-on=any > "$work/apt.log" 2>&1 ||
        fail "cannot read the source index of $mirror $codename: $(reason "$work/apt.log" '^[WE]:')"
    uris=$("${apt[@]}" source --print-uris "$source_package" 2> "$work/apt.log") ||
        fail "no source package $source_package on $mirror: $(reason "$work/apt.log" '^E:')"
    # Lines of "'URI' NAME SIZE SHA256:SUM"; the .dsc's sum comes from the signed index.
    dsc_uri=$(awk '$2 ~ /\.dsc$/ { gsub("\047", "", $1); print $1 }' <<< "$uris")
    dsc_sum=$(awk '$2 ~ /\.dsc$/ { sub("^SHA256:", "", $4); print $4 }' <<< "$uris")
    tarball_uri=$(awk -v name="$tarball" '$2 == name { gsub("\047", "", $1); print $1 }' \
                  <<< "$uris")
    if [ -z "$dsc_uri" ] || [ -z "$dsc_sum" ]; then
        fail "apt names no .dsc for the source package $source_package on $mirror"
    fi
    [ -n "$tarball_uri" ] ||
        fail "the source package $source_package on $mirror is not built from $tarball"

    curl -fsSL --retry 3 -o "$work/source.dsc" "$dsc_uri" 2> "$work/curl.log" ||
        fail "cannot download $dsc_uri: $(reason "$work/curl.log" '^curl:')"
    [ "$(sha256sum < "$work/source.dsc" | cut -d ' ' -f 1)" = "$dsc_sum" ] ||
        fail "bad checksum: $dsc_uri is not the .dsc that the mirror's signed index names"
    curl -fsSL --retry 3 -o "$work/$tarball" "$tarball_uri" 2> "$work/curl.log" ||
        fail "cannot download $tarball_uri: $(reason "$work/curl.log" '^curl:')"
    tarball_matches "$work/source.dsc" "$work/$tarball" ||
        fail "bad checksum: $tarball_uri does not match the SHA-256 in its .dsc"
    mv "$work/source.dsc" "$dsc"
    mv "$work/$tarball" "$downloads/$tarball"
}

if ! have_source; then
    mkdir -p "$downloads"
    # One fetch at a time; a second caller waits for it and takes its result.
    exec 9>"$downloads/.lock"
    flock 9
    if ! have_source; then
        work=$(mktemp -d "$downloads/fetch.XXXXXX")
        trap 'rm -rf "$work"' EXIT
        fetch_source
    fi
fi
echo "$downloads/$tarball"
