#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Prints the Debian mirror that this system's apt takes its packages from: its URI for the main
# archive, or with "security" for the security updates. It asks apt for the sources it uses
# (apt-get indextargets), one-line and deb822 files alike, and takes the first for this Debian
# release; snapshots of the archive are left out, since they are frozen in time. Fails, saying
# why, where there is no such source.
# Usage: scripts/debian-mirror.sh [main|security]
set -euo pipefail

case "${1:-main}" in
    main) suffix= ;;
    security) suffix=-security ;;
    *) echo "usage: $0 [main|security]" >&2; exit 2 ;;
esac
command -v apt-get >/dev/null || {
    echo "debian-mirror: no apt-get here, so no apt sources to take a Debian mirror from" >&2
    exit 1
}
id='' codename=''
if [ -r /etc/os-release ]; then
    id=$(. /etc/os-release && echo "${ID:-}")
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
fi
if [ "$id" != debian ] || [ -z "$codename" ]; then
    echo "debian-mirror: this system is not a Debian release (ID '$id' in /etc/os-release)," \
        "so its apt sources name no Debian mirror" >&2
    exit 1
fi
suite=$codename$suffix
# shellcheck disable=SC2016 # apt's own fields, not the shell's
# The suite as the sources write it, or as the mirror's Release file names it, if apt has read it.
uri=$(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(CODENAME)' |
    awk -v s="$suite" '!found && $1 == "deb" && $2 !~ /snapshot/ && ($3 == s || $4 == s) {
        print $2; found = 1 }')
[ -n "$uri" ] || {
    echo "debian-mirror: none of this system's apt sources is for Debian's $suite" >&2
    exit 1
}
echo "${uri%/}"
