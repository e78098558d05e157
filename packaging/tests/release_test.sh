#!/usr/bin/env bash
# Checks the release as a distribution takes it: the source release, and that every release
# build of one source makes the same programs and the same package.
#   release_test.sh tarball SOURCE WORK         scripts/release-tarball.sh makes the tarball and
#                                               its sum, of the tracked files and nothing else
#   release_test.sh build-checkout SOURCE WORK  the release preset and the package, from the
#                                               checkout, in a build folder of its own
#   release_test.sh build-tarball SOURCE WORK   the same, from the tarball unpacked in a scratch
#                                               folder without .git (from a copy of the sources
#                                               where SOURCE is no git checkout)
#   release_test.sh compare SOURCE WORK         the two builds' programs and packages are the
#                                               same, byte for byte; a difference is named
# VERSION is the project's version. Status 77: skipped.
set -euo pipefail

action=$1 source=$2 work=$3
. "$(dirname "$0")/checks.sh"
mkdir -p "$work"
name=arcade-trio-$VERSION
deb=arcade-trio_${VERSION}_$(dpkg --print-architecture).deb

# SOURCE is the top of a git checkout (not unpacked sources inside some other checkout).
is_git_checkout() {
    [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]
}

# Builds the games with the release preset from the sources in $1 into the build folder $2, and
# makes the package there, as the README's Install section does.
release_build() {
    local src=$1 bin=$2
    rm -rf "$bin"
    (cd "$src" && cmake --preset release -B "$bin" >"$work/$(basename "$bin").log" 2>&1 &&
        cmake --build "$bin" -j2 >>"$work/$(basename "$bin").log" 2>&1 &&
        cd "$bin" && cpack -G DEB >>"$work/$(basename "$bin").log" 2>&1) || {
        cat "$work/$(basename "$bin").log" >&2
        fail "the release build from $src failed"
        return
    }
    [ -f "$bin/$deb" ] || fail "no $deb made in $bin"
}

# Names the files in which two unpacked packages differ, their contents or their entries
# (mode, owner, time stamp) in the package's archives.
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
    diff <(cd "$work/deb-a/root/DEBIAN" && ls -l --time-style=+%s) \
        <(cd "$work/deb-b/root/DEBIAN" && ls -l --time-style=+%s) >&2 || true
}

case "$action" in
tarball)
    if ! is_git_checkout; then
        echo "$source is no git checkout: there is no list of tracked files to make a tarball of"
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
    tar -xzf "$tarball" -O "$name/NEWS" | head -n 1 | grep -q "^$VERSION " ||
        fail "NEWS does not start with version $VERSION"
    finish
    ;;
build-checkout)
    release_build "$source" "$work/checkout"
    finish
    ;;
build-tarball)
    rm -rf "$work/unpacked"
    mkdir -p "$work/unpacked"
    if is_git_checkout; then
        tar -xzf "$work/dist/$name.tar.gz" -C "$work/unpacked"
    else
        echo "$source is no git checkout: the second build is from a copy of its sources"
        mkdir "$work/unpacked/$name"
        (cd "$source" && tar --create --exclude=./build . | tar -x -C "$work/unpacked/$name")
    fi
    [ ! -e "$work/unpacked/$name/.git" ] || fail "the unpacked sources have a .git"
    # The preset's own build folder, inside the unpacked sources.
    release_build "$work/unpacked/$name" "$work/unpacked/$name/build/release"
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
    echo "usage: $0 tarball|build-checkout|build-tarball|compare SOURCE WORK" >&2
    exit 2
    ;;
esac
