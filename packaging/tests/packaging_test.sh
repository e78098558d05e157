#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Checks the three games as they are installed and shipped: a game missing is a failure.
#   packaging_test.sh install   BUILD WORK    install into a scratch prefix under umask 002:
#                                             every file where it belongs with its mode, nothing
#                                             else, and the validators pass
#   packaging_test.sh deb-build BUILD WORK    make the Debian package into WORK under umask 002,
#                                             and unpack it
#   packaging_test.sh deb-contents BUILD WORK the package's name, control fields, files and modes,
#                                             and its copyright file
#   packaging_test.sh deb-lintian BUILD WORK  lintian reports no errors or warnings on the package
#   packaging_test.sh deb-hardening BUILD WORK each packaged program has the hardening that
#                                             Debian's hardening-check looks for
# The program directories come from PROGRAM_DIR (cmake --install) and DEB_PROGRAM_DIR (the package,
# under /usr); VERSION is the project's version, MAINTAINER the package's maintainer and SOURCE the
# sources' top folder.
set -euo pipefail

action=$1 build=$2 work=$3
. "$(dirname "$0")/checks.sh"
app_prefix=io.github.arcadetrio

# The files a tree must hold for the games, one path a line, relative to its prefix.
expected_files() {
    local program_dir=$1 g id
    for g in "${games[@]}"; do
        id=$app_prefix.$g
        printf '%s\n' "$program_dir/$g" \
            "share/man/man6/$g.6.gz" \
            "share/applications/$id.desktop" \
            "share/icons/hicolor/scalable/apps/$id.svg" \
            "share/icons/hicolor/48x48/apps/$id.png" \
            "share/metainfo/$id.metainfo.xml"
    done
}

# Compares the files under a tree with the expected list, naming what is missing or extra.
check_file_list() {
    local tree=$1 expected=$2 actual
    actual=$(cd "$tree" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
    expected=$(LC_ALL=C sort <<<"$expected")
    if [ "$actual" != "$expected" ]; then
        fail "the files under $tree differ from the expected ones (< missing, > extra):"
        diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' >&2 || true
    fi
}

# Checks "MODE PATH" lines on its input (modes as ls -l shows them, paths relative to the
# prefix): every folder rwxr-xr-x, the programs in PROGRAM_DIR rwxr-xr-x and every other file
# rw-r--r--, whatever the umask they were made under. WHAT names the tree in a failure.
check_modes() {
    local what=$1 program_dir=$2 mode path expected
    while read -r mode path; do
        case "$mode:$path" in
            d*) expected=drwxr-xr-x ;;
            *:"$program_dir"/*) expected=-rwxr-xr-x ;;
            *) expected=-rw-r--r-- ;;
        esac
        [ "$mode" = "$expected" ] || fail "$what: $path is $mode, not $expected"
    done
}

# Umask 002, the default where each user has a group of their own: the looser of the two common
# ones, so that what it lets through shows.
loose_umask=002

desktop_key() { sed -n "s/^$2=//p" "$1" | head -n 1; }

# AppStream's validator (appstreamcli ARGS...), its report shown. The games have no homepage yet,
# so the one warning that says so (url-homepage-missing, since AppStream 1.0) is let through here;
# any other warning or error still fails. Older validators that do not know the warning pass as
# they are.
appstream_valid() {
    local out status=0
    out=$(appstreamcli "$@" 2>&1) || status=$?
    echo "$out"
    [ "$status" -eq 0 ] && return 0
    grep -Eq '^\s*W: .*: url-homepage-missing$' <<<"$out" &&
        ! grep -E '^\s*[EW]: ' <<<"$out" | grep -vq ': url-homepage-missing$'
}

# The installed files of one game agree with each other and pass the validators.
check_game_files() {
    local prefix=$1 program_dir=$2 g=$3 id=$app_prefix.$3
    local desktop=$prefix/share/applications/$id.desktop
    local metainfo=$prefix/share/metainfo/$id.metainfo.xml
    local man=$prefix/share/man/man6/$g.6.gz

    [ -x "$prefix/$program_dir/$g" ] || fail "$g: $program_dir/$g is not an executable"
    file -b "$prefix/$program_dir/$g" | grep -q '^ELF' || fail "$g: the program is not an ELF file"

    desktop-file-validate "$desktop" || fail "$g: desktop-file-validate rejects $desktop"
    [ "$(desktop_key "$desktop" Exec)" = "$g" ] || fail "$g: the desktop entry does not run $g"
    [ "$(desktop_key "$desktop" Icon)" = "$id" ] || fail "$g: the desktop entry's icon is not $id"
    [ "$(desktop_key "$desktop" Terminal)" = "false" ] || fail "$g: the desktop entry wants a terminal"
    [ "$(desktop_key "$desktop" Categories)" = "Game;ArcadeGame;" ] ||
        fail "$g: the desktop entry's categories are not Game;ArcadeGame;"

    file -b "$prefix/share/icons/hicolor/48x48/apps/$id.png" | grep -q '^PNG image data, 48 x 48,' ||
        fail "$g: the hicolor 48x48 icon is not a 48x48 PNG"
    file -b "$prefix/share/icons/hicolor/scalable/apps/$id.svg" | grep -q 'SVG' ||
        fail "$g: the scalable icon is not an SVG file"

    appstream_valid validate --no-net --pedantic "$metainfo" || fail "$g: appstreamcli rejects $metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "$g: the metainfo does not launch $id.desktop"
    grep -q "<binary>$g</binary>" "$metainfo" || fail "$g: the metainfo does not provide $g"
    grep -Eq '<project_license>\s*MIT\s*</project_license>' "$metainfo" ||
        fail "$g: the metainfo does not name the licence MIT"
    grep -m 1 '<release ' "$metainfo" | grep -q "version=\"$VERSION\"" ||
        fail "$g: the metainfo's newest release is not $VERSION"

    gzip -t "$man" || fail "$g: the man page is not a sound gzip file"
    # The page's first line after its comments (.\") names it.
    local title
    title=$(zcat "$man" | grep -m 1 -v '^\.\\"') || true
    grep -q "^\.TH ${g^^} 6 " <<<"$title" || fail "$g: the man page is not ${g^^}(6)"
    grep -qF "\"arcade-trio $VERSION\"" <<<"$title" ||
        fail "$g: the man page does not name version $VERSION"
    local warnings
    if ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man" 2>&1 >/dev/null); then
        fail "$g: man cannot format its page: $warnings"
    elif [ -n "$warnings" ]; then
        fail "$g: man reports problems in its page: $warnings"
    fi
    local heading
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS CONTROLS 'HOW IT ENDS' 'EXIT STATUS'; do
        zcat "$man" | grep -q "^\.SH $heading\$" || fail "$g: the man page has no $heading section"
    done
}

# What Debian's hardening-check looks for in a program, read from its ELF headers and dynamic
# symbols, so that it holds for the stripped programs the package ships.
check_hardening() {
    local program=$1 g
    g=$(basename "$1")
    [ -f "$program" ] || { fail "$g: no program $program"; return; }
    local header segments dynamic symbols
    header=$(readelf -hW "$program") segments=$(readelf -lW "$program")
    dynamic=$(readelf -dW "$program") symbols=$(readelf --dyn-syms -W "$program")
    { grep -q 'Type: *DYN' <<<"$header" && grep -q 'INTERP' <<<"$segments"; } ||
        fail "$g: not a position-independent executable"
    grep -q ' __stack_chk_fail\b' <<<"$symbols" || fail "$g: not built with the stack protector"
    grep -qE ' __[a-z0-9_]+_chk\b' <<<"$symbols" ||
        fail "$g: no fortified C library call (_FORTIFY_SOURCE)"
    grep -q 'GNU_RELRO' <<<"$segments" || fail "$g: no read-only relocations (relro)"
    grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" ||
        fail "$g: no immediate binding (now)"
}

case "$action" in
install)
    prefix=$work/install
    rm -rf "$prefix"
    (umask "$loose_umask" && cmake --install "$build" --prefix "$prefix" >/dev/null)
    check_file_list "$prefix" "$(expected_files "$PROGRAM_DIR")"
    check_modes "the install" "$PROGRAM_DIR" < <(find "$prefix" -printf '%M %P\n')
    for g in "${games[@]}"; do
        check_game_files "$prefix" "$PROGRAM_DIR" "$g"
    done
    appstream_valid validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"
    finish
    ;;
deb-build)
    rm -rf "$work/deb"
    mkdir -p "$work/deb"
    (umask "$loose_umask" &&
        cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/deb/cpack.log" 2>&1) || {
        cat "$work/deb/cpack.log" >&2
        exit 1
    }
    dpkg-deb -x "$work/deb"/*.deb "$work/deb/root"
    echo "made and unpacked $(basename "$work/deb"/*.deb)"
    ;;
deb-contents)
    arch=$(dpkg --print-architecture)
    deb=$work/deb/arcade-trio_${VERSION}_$arch.deb
    [ -f "$deb" ] || fail "no package with the standard name $(basename "$deb") in $work/deb"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = arcade-trio ] || fail "Package is '$(field Package)'"
    [ "$(field Version)" = "$VERSION" ] || fail "Version is '$(field Version)'"
    [ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
    [ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
    [ "$(field Priority)" = optional ] || fail "Priority is '$(field Priority)'"
    [ "$(field Maintainer)" = "$MAINTAINER" ] || fail "Maintainer is '$(field Maintainer)'"
    [[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
        fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
    [ -n "$(field Description)" ] || fail "the package has no description"
    # Computed from the programs by dpkg-shlibdeps: the game library with a version bound,
    # named as this system's package of the library the programs load (liballegro4.4 on
    # Debian 12, liballegro4.4t64 since Debian 13's move to a 64-bit time_t).
    depends=$(field Depends)
    soname=$(readelf -d "$work/deb/root/usr/$DEB_PROGRAM_DIR/${games[0]}" |
        sed -n 's/.*(NEEDED).*\[\(liballeg\.so[^]]*\)\]/\1/p') || true
    library_pkg=
    [ -z "$soname" ] ||
        library_pkg=$(dpkg -S "*/$soname" 2>/dev/null | sed -n '1s/[:,].*//p') || true
    [ -n "$library_pkg" ] || fail "no installed package holds the game library '$soname'"
    [[ ", $depends," =~ ,\ ${library_pkg//./\\.}\ \(\>=\ [^\)]+\), ]] ||
        fail "Depends '$depends' does not name the game library $library_pkg with a version"
    [[ "$depends" =~ libc6 ]] || fail "Depends '$depends' does not name the C library"

    root=$work/deb/root
    check_file_list "$root/usr" "$(expected_files "$DEB_PROGRAM_DIR"; printf '%s\n' \
        share/doc/arcade-trio/copyright share/doc/arcade-trio/changelog.gz)"
    for g in "${games[@]}"; do
        check_game_files "$root/usr" "$DEB_PROGRAM_DIR" "$g"
        file -b "$root/usr/$DEB_PROGRAM_DIR/$g" | grep -q ', stripped' ||
            fail "$g: the packaged program is not stripped"
    done
    # Owner and mode of every entry: the files, the control files and the archive's members.
    listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot list the package"
    if awk '{print $2}' <<<"$listing" | grep -v '^root/root$'; then
        fail "files in the package are not owned by root"
    fi
    check_modes "the package" "usr/$DEB_PROGRAM_DIR" < <(awk '{ sub(/^\.\//, "", $6); print $1, $6 }' <<<"$listing")
    control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf -) || fail "dpkg-deb cannot list the control files"
    check_modes "the control files" "" < <(awk '{ print $1, $6 }' <<<"$control")
    members=$(ar tv "$deb") || fail "ar cannot list the package's members"
    check_modes "the package's members" "" < <(awk '{ print "-" $1, $NF }' <<<"$members")
    # Debian's machine-readable format, every file of the package under the licence Expat.
    /usr/bin/python3 "$(dirname "$0")/debian_copyright.py" \
        "$root/usr/share/doc/arcade-trio/copyright" "$SOURCE/LICENSES/MIT.txt" \
        < <(cd "$root" && find . -type f | sed 's|^\./||') ||
        fail "the copyright file is not in Debian's machine-readable format, all Expat"
    zcat "$root/usr/share/doc/arcade-trio/changelog.gz" | head -n 1 |
        grep -q "^arcade-trio ($VERSION) " || fail "the changelog does not start with this version"
    finish
    ;;
deb-lintian)
    deb=$(echo "$work/deb"/*.deb)
    command -v lintian >/dev/null || { fail "lintian is not installed (scripts/deps.sh test installs it)"; finish; }
    status=0
    out=$(lintian --pedantic --display-info --fail-on none "$deb" 2>&1) || status=$?
    out=$(grep -v 'running with root privileges' <<<"$out") || true
    echo "lintian on $(basename "$deb"):"
    echo "${out:-(nothing to report)}"
    [ "$status" -eq 0 ] || fail "lintian failed (status $status)"
    # Lintian runs AppStream's validator too, and since AppStream 1.0 (Debian 13) it warns that
    # the games have no homepage. The checks of the metainfo above let that one warning of the
    # validator through and fail on any other, so lintian's tag for it is let through here.
    if grep -E '^[EW]: ' <<<"$out" | grep -v ': appstream-metadata-validation-failed '; then
        fail "lintian reports errors or warnings"
    fi
    finish
    ;;
deb-hardening)
    for g in "${games[@]}"; do
        check_hardening "$work/deb/root/usr/$DEB_PROGRAM_DIR/$g"
    done
    finish
    ;;
*)
    echo "usage: $0 install|deb-build|deb-contents|deb-lintian|deb-hardening BUILD WORK" >&2
    exit 2
    ;;
esac
