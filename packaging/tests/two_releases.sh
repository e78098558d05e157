# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# What the release zips' tests share (packaging/tests/windows_release_test.sh and
# web_release_test.sh), sourced after checks.sh once they set source, work, the release script's
# name (release_script, in scripts/) and the zip's name without .zip (name_of_zip, a function of
# the version): the version and the release's date (the newest entry of the Debian changelog),
# and make_two_releases TZ, which runs the release script twice and compares the two zips byte
# for byte. The first run is in the checkout, started from WORK with a relative OUTDIR, under
# umask 022, the C locale and UTC; the second, at least one zip time stamp's step later, in a
# copy of the tracked files in another folder (as the working tree has them, as the source
# release packs them), with the default OUTDIR, under umask 002, a UTF-8 locale and the time
# zone TZ. Each sum beside its zip must match it. It leaves the zips' paths in first and second.
mkdir -p "$work"
work=$(cd "$work" && pwd)

for tool in git python3 sha256sum cmp; do
    command -v "$tool" >/dev/null || { echo "$release_script: $tool is not installed" >&2; exit 1; }
done
top=$(git -C "$source" rev-parse --show-toplevel 2>&1) || top="none (${top%%$'\n'*})"
if [ "$top" != "$(cd "$source" && pwd -P)" ]; then
    echo "$release_script: $source is no git checkout of its own (its checkout: $top), so there" \
        "is no list of its tracked files to copy" >&2
    exit 1
fi
version=$(sed -n 's/^project(arcade-trio VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
release_date=$(sed -n 's/^ -- .*  //p' "$source/packaging/debian/changelog.in" | head -n 1)
epoch=$(LC_ALL=C date -u -d "$release_date" +%s)
name=$(name_of_zip "$version")
dos_time_step_s=2 # a zip's time stamps count in steps of 2 s

# Runs the release script of the sources in $2 from the folder $3 with the arguments after $7,
# under the umask $4, the locale $5 and the time zone $6; checks it printed the zip $7 and that
# the sum beside it matches. Its output goes to WORK/$1.log.
release() {
    local label=$1 src=$2 cwd=$3 umask=$4 locale=$5 tz=$6 expected=$7
    shift 7
    local log=$work/$label.log printed
    if ! printed=$(umask "$umask" && export LC_ALL=$locale TZ=$tz && cd "$cwd" &&
        "$src/scripts/$release_script" "$@" 2>"$log"); then
        tail -n 40 "$log" >&2
        fail "the $label run of scripts/$release_script failed (its output: $log)"
        return 1
    fi
    [ "$printed" = "$expected" ] || fail "the $label run made $printed, not $expected"
    (cd "$(dirname "$expected")" && sha256sum --check --quiet "$name.zip.sha256") ||
        fail "the sum beside $expected does not match it"
}

make_two_releases() { # TZ of the second run
    local started copy
    # The first run, in the checkout.
    first=$work/first/$name.zip
    rm -rf "$work/first"
    started=$(date +%s)
    release first "$source" "$work" 022 C UTC0 "$first" first || finish

    # The second, in a copy of the tracked files, at least one time stamp's step later.
    copy=$work/copy/arcade-trio
    rm -rf "$work/copy"
    mkdir -p "$copy"
    (cd "$source" && git ls-files -z --cached --deleted | LC_ALL=C sort -z | uniq -z -u |
        tar --create --null --files-from=- | tar -x -C "$copy")
    [ ! -e "$copy/.git" ] || fail "the copy of the tracked files has a .git"
    while [ "$(date +%s)" -lt $((started + dos_time_step_s)) ]; do sleep 0.1; done
    second=$copy/build/dist/$name.zip
    release second "$copy" "$copy" 002 C.UTF-8 "$1" "$second" || finish

    if ! cmp "$first" "$second" >&2; then
        fail "the two runs' zips differ; the entries that differ:"
        python3 - "$first" "$second" <<'PY' >&2
import sys
import zipfile

def entries(path):
    with zipfile.ZipFile(path) as z:
        return {i.filename: (f"dated {i.date_time}, mode {i.external_attr >> 16:o}, "
                             f"{len(i.extra)} bytes of extra fields, CRC {i.CRC:08x}, "
                             f"{i.compress_size} bytes") for i in z.infolist()}

a, b = entries(sys.argv[1]), entries(sys.argv[2])
for name in sorted(set(a) | set(b)):
    if a.get(name) != b.get(name):
        print(f"  {name}: {a.get(name, 'missing')} / {b.get(name, 'missing')}")
PY
    fi
}
