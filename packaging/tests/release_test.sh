#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Checks the release as a distribution takes it: the source release, and that every release
# build of one source makes the same programs and the same package, whatever the builder's
# umask, locale and time zone.
#   release_test.sh notes SOURCE WORK           NEWS, the Debian changelog and the AppStream
#                                               releases tell the same releases, this one first,
#                                               and only the changelog writes their dates
#   release_test.sh tarball SOURCE WORK         scripts/release-tarball.sh makes the tarball and
#                                               its sum, of the tracked files and nothing else;
#                                               it holds the licence, and reuse lint finds every
#                                               file's licence declared in it
#   release_test.sh build-checkout SOURCE WORK  the release preset and the package, from the
#                                               checkout, in a build folder of its own, under
#                                               umask 022, the C locale and UTC; no CPack
#                                               source package is offered beside it
#   release_test.sh build-tarball SOURCE WORK   the same, from the tarball unpacked in a scratch
#                                               folder without .git (from a copy of the sources
#                                               where SOURCE's git cannot be used), under umask
#                                               002, a UTF-8 locale and a time zone 12:45 ahead
#   release_test.sh compare SOURCE WORK         the two builds' programs and packages are the
#                                               same, byte for byte; a difference is named
# VERSION is the project's version. Status 77: skipped.
set -euo pipefail

action=$1 source=$2 work=$3
. "$(dirname "$0")/checks.sh"
mkdir -p "$work"
name=arcade-trio-$VERSION
deb=arcade-trio_${VERSION}_$(dpkg --print-architecture).deb

# SOURCE is the top of a git checkout that git can read (not unpacked sources inside some other
# checkout); when it is not, says why (git missing, no checkout, or a folder git refuses).
is_git_checkout() {
    local top
    top=$(git -C "$source" rev-parse --show-toplevel 2>&1) || {
        echo "git cannot be used in $source: ${top%%$'\n'*}"
        return 1
    }
    [ "$top" = "$(cd "$source" && pwd -P)" ] || {
        echo "$source is no git checkout of its own (it lies in the checkout $top)"
        return 1
    }
}

# Builds the games with the release preset from the sources in $1 into the build folder $2, and
# makes the package there, as the README's Install section does, under the umask $3, the locale
# $4 and the time zone $5.
release_build() {
    local src=$1 bin=$2 umask=$3 locale=$4 tz=$5
    local log
    log=$work/$(basename "$bin").log
    rm -rf "$bin"
    (umask "$umask" && export LC_ALL=$locale TZ=$tz && cd "$src" &&
        cmake --preset release -B "$bin" >"$log" 2>&1 &&
        cmake --build "$bin" -j2 >>"$log" 2>&1 &&
        cd "$bin" && cpack -G DEB >>"$log" 2>&1) || {
        cat "$log" >&2
        fail "the release build from $src failed"
        return
    }
    [ -f "$bin/$deb" ] || fail "no $deb made in $bin"
}

# Names the files in which two unpacked packages differ, their contents or their entries
# (mode, owner, time stamp) in the package's archives, and the archives' own entries.
name_package_differences() {
    local a=$1 b=$2 x
    for x in a b; do
        rm -rf "$work/deb-$x"
        mkdir -p "$work/deb-$x"
    done
    dpkg-deb -R "$a" "$work/deb-a/root"
    dpkg-deb -R "$b" "$work/deb-b/root"
    diff -r --brief "$work/deb-a/root" "$work/deb-b/root" >&2 || true
    diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") >&2 || true
    diff <(ar tv "$a") <(ar tv "$b") >&2 || true
    diff <(cd "$work/deb-a/root/DEBIAN" && ls -l --time-style=+%s) \
        <(cd "$work/deb-b/root/DEBIAN" && ls -l --time-style=+%s) >&2 || true
}

# The releases named by NEWS's headings, the Debian changelog's entries and the AppStream
# releases, one a line, newest first, this version for the project's own.
news_releases() { grep -v '^\s*$' "$source/NEWS" | grep -v '^\s' || true; }
changelog_releases() {
    sed -n 's/^arcade-trio (\([^)]*\)).*/\1/p' "$source/packaging/debian/changelog.in" |
        sed "s/@PROJECT_VERSION@/$VERSION/"
}
appstream_releases() {
    grep -o '<release version="[^"]*"' "$source/packaging/metainfo/releases.xml" |
        sed 's/.*version="\([^"]*\)"/\1/; s/@PROJECT_VERSION@/'"$VERSION/"
}

case "$action" in
notes)
    news=$(news_releases)
    [ "$(head -n 1 <<<"$news")" = "$VERSION" ] || fail "NEWS does not start with version $VERSION"
    # A heading is the version alone: the release's date is written in the changelog only.
    if grep -Ev '^[0-9]+(\.[0-9]+)*$' <<<"$news" >&2; then
        fail "these headings of NEWS are not a version alone (the date is the changelog's)"
    fi
    [ "$(changelog_releases)" = "$news" ] ||
        fail "NEWS and the Debian changelog tell other releases: $(tr '\n' ' ' <<<"$news")/" \
            "$(changelog_releases | tr '\n' ' ')"
    [ "$(appstream_releases)" = "$news" ] ||
        fail "NEWS and the AppStream releases tell other releases: $(tr '\n' ' ' <<<"$news")/" \
            "$(appstream_releases | tr '\n' ' ')"
    if grep -n 'date=' "$source/packaging/metainfo/releases.xml" >&2; then
        fail "metainfo/releases.xml writes a date; the dates are the changelog's"
    fi
    finish
    ;;
tarball)
    if ! why=$(is_git_checkout); then
        echo "$why: there is no list of tracked files to make a tarball of"
        exit 77
    fi
    rm -rf "$work/dist"
    tarball=$("$source/scripts/release-tarball.sh" "$work/dist")
    [ "$tarball" = "$work/dist/$name.tar.gz" ] || fail "the tarball is $tarball, not $name.tar.gz"
    (cd "$work/dist" && sha256sum --check --quiet "$name.tar.gz.sha256") ||
        fail "the sum beside the tarball does not match it"
    # The tracked files (as the working tree has them), under the top folder, and nothing else.
    expected=$(cd "$source" && git ls-files --cached --deleted | LC_ALL=C sort | uniq -u |
        sed "s|^|$name/|")
    actual=$(tar -tzf "$tarball" | LC_ALL=C sort)
    if [ "$actual" != "$expected" ]; then
        fail "the tarball does not hold just the tracked files (< missing, > extra):"
        diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' >&2 || true
    fi
    # The news at the top names this release first.
    [ "$(tar -xzf "$tarball" -O "$name/NEWS" | head -n 1)" = "$VERSION" ] ||
        fail "the tarball's NEWS does not start with version $VERSION"
    # The licence, and the REUSE data that declare each file's copyright and licence.
    for f in LICENSE LICENSES/MIT.txt .reuse/dep5; do
        grep -qxF "$name/$f" <<<"$actual" || fail "the tarball has no $f"
    done
    grep -q '^MIT License$' <(tar -xzf "$tarball" -O "$name/LICENSE" 2>/dev/null) ||
        fail "the tarball's LICENSE is not the MIT licence"
    # reuse lints the unpacked tarball as the one project it is: the git checkout around WORK
    # is kept out of sight, so that reuse neither takes its top folder for the project's nor
    # passes over files that the checkout ignores.
    rm -rf "$work/licences"
    mkdir -p "$work/licences"
    tar -xzf "$tarball" -C "$work/licences" --warning=no-timestamp
    if ! command -v reuse >/dev/null; then
        fail "reuse is not installed (scripts/deps.sh test installs it)"
    elif ! GIT_CEILING_DIRECTORIES=$work/licences reuse --root "$work/licences/$name" lint \
        >"$work/reuse.log" 2>&1; then
        cat "$work/reuse.log" >&2
        fail "reuse lint finds files in the tarball whose copyright or licence is not declared"
    fi
    finish
    ;;
build-checkout)
    release_build "$source" "$work/checkout" 022 C UTC0
    # The source release is the script's; CPack's own would pack the build folders too.
    targets=$(cmake --build "$work/checkout" --target help) || fail "the build lists no targets"
    if grep -qw package_source <<<"$targets"; then
        fail "the build offers package_source, a second source release beside scripts/release-tarball.sh"
    fi
    finish
    ;;
build-tarball)
    rm -rf "$work/unpacked"
    mkdir -p "$work/unpacked"
    if why=$(is_git_checkout); then
        tar -xzf "$work/dist/$name.tar.gz" -C "$work/unpacked"
    else
        echo "$why: the second build is from a copy of its sources"
        mkdir "$work/unpacked/$name"
        (cd "$source" && tar --create --exclude=./build --exclude=./.git . |
            tar -x -C "$work/unpacked/$name")
    fi
    [ ! -e "$work/unpacked/$name/.git" ] || fail "the unpacked sources have a .git"
    # The preset's own build folder, inside the unpacked sources; a umask that lets the group
    # write, as where each user has a group of their own, and a time zone at an odd offset.
    release_build "$work/unpacked/$name" "$work/unpacked/$name/build/release" 002 C.UTF-8 '<+1245>-12:45'
    finish
    ;;
compare)
    a=$work/checkout b=$work/unpacked/$name/build/release
    for g in "${games[@]}"; do
        cmp "$a/$g/$g" "$b/$g/$g" >&2 || fail "$g: the two builds' programs differ"
    done
    if ! cmp "$a/$deb" "$b/$deb" >&2; then
        fail "the two builds' packages differ; the files that differ:"
        name_package_differences "$a/$deb" "$b/$deb"
    fi
    [ "$failures" -ne 0 ] || echo "$deb $(sha256sum <"$a/$deb" | cut -d' ' -f1)"
    finish
    ;;
*)
    echo "usage: $0 notes|tarball|build-checkout|build-tarball|compare SOURCE WORK" >&2
    exit 2
    ;;
esac
