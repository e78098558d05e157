#!/usr/bin/env bash
# Runs ./play and ./check on a fresh Debian 13 (trixie), as a newcomer to the project would: makes
# a minimal Debian 13 system from Debian's packages in build/debian13/root, copies the project's
# tracked files into it and runs them there, in a chroot with its own /proc, /sys and /dev. The
# tests start their own virtual displays inside it, as they do here: Xvfb picks a display whose
# socket is free, and since the abstract X sockets are shared with this machine's network
# namespace, it never takes one that a display out here uses, nor the other way round.
#
# Whatever it mounts lives in a mount namespace of its own and is unmounted, and the system
# removed, when the run ends, also when it is interrupted. A failed download is tried again
# before the run counts as failed. Packages downloaded by the check are kept in
# build/debian13/cache for the next run on this machine; a run with nothing kept works as well.
#
# Needs root (asks sudo otherwise) and mmdebstrap (installed when missing).
# Usage: scripts/check-debian13.sh
#   DEBIAN13_MIRROR=URL  the Debian mirror to use; by default the one this system's apt uses for
#                        Debian, else deb.debian.org
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "debian13: needs root (or sudo)" >&2; exit 1; }
    exec sudo --preserve-env=DEBIAN13_MIRROR -- "$0" "$@"
fi

suite=trixie
bootstrap_tries=3
deps_tries=3
retry_pause_s=20
apt_retries=5 # apt's own tries of each download, before a try of the whole step counts as failed
work=$src/build/debian13
root=$work/root
cache=$work/cache
project_dir=/root/arcade-trio # where the project's copy lives inside the system

log() { echo "== debian13: $*"; }
elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The URIs of this Debian system's apt sources for one suite (e.g. bookworm-security), one-line
# and deb822 formats alike; snapshots of the archive are left out, since they are frozen in time.
host_uris() {
    local wanted=$1 f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v s="$wanted" '$1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
            if ($(i + 1) == s) print $i
        }' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v s="$wanted" '
            function value() { sub(/^[^:]*:[ \t]*/, ""); return $0 }
            function flush() {
                if ((" " types " ") ~ / deb / && enabled != "no" && (" " suites " ") ~ (" " s " "))
                    print uris
                types = uris = suites = enabled = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            tolower($1) == "types:" { types = value() }
            tolower($1) == "uris:" { uris = value() }
            tolower($1) == "suites:" { suites = value() }
            tolower($1) == "enabled:" { enabled = tolower($2) }
            END { flush() }' "$f" | tr ' ' '\n'
    done
}

# The mirror for a Debian archive ("" for the main one, "-security"), from this system's apt
# when it is a Debian system with one configured, else Debian's own.
mirror() {
    local kind=$1 fallback=$2 codename="" id="" uri=""
    if [ -r /etc/os-release ]; then
        id=$(. /etc/os-release && echo "${ID:-}")
        codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    fi
    if [ "$id" = debian ] && [ -n "$codename" ]; then
        uri=$(host_uris "$codename$kind" | grep -v snapshot | head -n 1 || true)
    fi
    echo "${uri:-$fallback}"
}

main_mirror=${DEBIAN13_MIRROR:-$(mirror "" http://deb.debian.org/debian)}
security_mirror=$(mirror -security http://deb.debian.org/debian-security)
sources=("deb $main_mirror $suite main" "deb $main_mirror $suite-updates main"
         "deb $security_mirror $suite-security main")

# Every long step runs in the background so that a signal reaches the traps at once.
child=
run() {
    local status=0
    "$@" &
    child=$!
    wait "$child" || status=$?
    child=
    return "$status"
}

# Runs a command as the first process of a new PID and mount namespace: its mounts are seen by
# no one else and go away with it, and killing it ends everything it started. It also dies with
# this script.
isolated() {
    setpriv --pdeathsig KILL unshare --mount --propagation private --pid --fork --kill-child "$@"
}

mounts_under() { findmnt -rn -o TARGET | grep -F "$1" | sort -r || true; }

# Ends whatever still runs in the system, unmounts whatever is still mounted there and removes it.
remove_root() {
    local p m
    for p in /proc/[0-9]*; do
        if [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ]; then
            kill -KILL "${p#/proc/}" 2>/dev/null || true
        fi
    done
    for m in $(mounts_under "$root"); do
        umount "$m" 2>/dev/null || umount -l "$m" || true
    done
    if [ -n "$(mounts_under "$root")" ]; then
        echo "debian13: still mounted, so $root is left in place:" >&2
        mounts_under "$root" >&2
        return 1
    fi
    rm -rf --one-file-system "$root"
}

cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$child" ]; then
        kill -KILL "$child" 2>/dev/null || true
        wait "$child" 2>/dev/null || true
    fi
    if remove_root; then
        log "cleaned up; nothing of it is mounted"
    else
        status=1
    fi
    exit "$status"
}

mkdir -p "$work" "$cache"
exec 9>"$work/lock"
flock -n 9 || { echo "debian13: another run uses $work" >&2; exit 1; }
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
remove_root # left by a run that was killed outright

if ! command -v mmdebstrap >/dev/null; then
    log "installing mmdebstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        -o Acquire::Retries=$apt_retries mmdebstrap
fi

start=$SECONDS
log "making a fresh Debian 13 ($suite) from $main_mirror"
for try in $(seq "$bootstrap_tries"); do
    include=()
    case "$main_mirror" in https:*) include=(--include=ca-certificates) ;; esac
    if run isolated mmdebstrap --variant=minbase "${include[@]}" \
        --aptopt="Acquire::Retries \"$apt_retries\";" \
        "$suite" "$root" "${sources[@]}"; then
        break
    fi
    remove_root
    [ "$try" -lt "$bootstrap_tries" ] || { echo "debian13: the bootstrap failed" >&2; exit 1; }
    log "the bootstrap failed (try $try of $bootstrap_tries); trying again"
    sleep $((retry_pause_s * try))
done
bootstrap_s=$((SECONDS - start))
log "made in $(elapsed $bootstrap_s)"

# The tracked files as they are in the working tree; the build folders here stay out of it.
mkdir -p "$root$project_dir"
git -C "$src" ls-files -z |
    tar -C "$src" --null --ignore-failed-read -T - -cf - | tar -C "$root$project_dir" -xf -

# Inside the system, as a newcomer would: ./play on the fresh system (with only Xvfb added as
# its screen), then ./check. A step that installs packages is tried again when it fails, since a
# download may; the packages' versions are printed for the record.
inside=$(cat <<'EOF'
set -eu
retry() {
    local try
    for try in $(seq "$TRIES"); do
        "$@" && return 0
        [ "$try" -lt "$TRIES" ] || { echo "debian13: '$*' failed $TRIES times" >&2; return 1; }
        echo "== debian13: '$*' failed (try $try of $TRIES); trying again"
        sleep $((PAUSE_S * try))
    done
}
install() { DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"; }

# Whether process $1 has its own handler for SIGTERM (bit 15 of its caught signals).
catches_term() { (((0x$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0)) & 0x4000)); }

# ./play lander on a virtual display: the game must come up, still run a second later, and end
# when told to as a logout does (SIGTERM): cleanly, then by that signal, as a shell expects.
play() {
    local display="" xvfb game status=0 waited=0
    exec 3< <(exec Xvfb -displayfd 1 -nolisten tcp 2>/dev/null)
    xvfb=$!
    read -r -t 20 display <&3 || { echo "debian13: Xvfb did not start" >&2; return 1; }
    DISPLAY=:$display ./play lander &
    game=$!
    # ./play installs and builds, then becomes the game, which soon answers SIGTERM itself.
    until [ "$(readlink "/proc/$game/exe" 2>/dev/null)" = "$PWD/build/release/lander/lander" ] &&
        catches_term "$game"; do
        kill -0 "$game" 2>/dev/null || break
        [ "$waited" -lt 1800 ] || { echo "debian13: ./play did not start the game" >&2; break; }
        sleep 1
        waited=$((waited + 1))
    done
    sleep 1
    if kill -TERM "$game" 2>/dev/null; then
        wait "$game" || status=$?
        [ "$status" -eq 143 ] || echo "debian13: SIGTERM ended ./play lander with $status" >&2
    else
        wait "$game" || status=$?
        echo "debian13: ./play lander ended by itself, with status $status" >&2
        status=1
    fi
    kill -TERM "$xvfb" 2>/dev/null || true
    exec 3<&-
    [ "$status" -eq 143 ] || return 1
    echo "== debian13: ./play lander came up, and ended when a logout would end it"
}

cd "$PROJECT_DIR"
retry scripts/deps.sh build
retry install xvfb
play
retry scripts/deps.sh test
echo "== debian13: $(. /etc/os-release && echo "$PRETTY_NAME"), Debian $(cat /etc/debian_version)"
dpkg-query -W -f '${db:Status-Abbrev} ${Package} ${Version}\n' gcc g++ cmake liballegro4-dev \
    'liballegro4.4*' libgtest-dev libbenchmark-dev appstream xvfb 2>/dev/null |
    awk '$1 == "ii" { print "   " $2, $3 }'
start=$(date +%s)
./check
echo "== debian13: ./check took $(($(date +%s) - start)) s"
apt-get -qq autoclean
EOF
)

# The system's own /proc, /sys and /dev, and the kept packages as its apt cache.
mount_and_run=$(cat <<'EOF'
set -eu
root=$1 cache=$2 inside=$3 project_dir=$4 deps_tries=$5 retry_pause_s=$6
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount --bind "$cache" "$root/var/cache/apt/archives"
exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    PROJECT_DIR="$project_dir" TRIES="$deps_tries" PAUSE_S="$retry_pause_s" /bin/bash -c "$inside"
EOF
)

start=$SECONDS
log "running ./check in it"
status=0
run isolated bash -c "$mount_and_run" mount_and_run "$root" "$cache" "$inside" \
    "$project_dir" "$deps_tries" "$retry_pause_s" || status=$?
check_s=$((SECONDS - start))
log "bootstrap $(elapsed $bootstrap_s), packages and ./check $(elapsed $check_s)"
if [ "$status" -ne 0 ]; then
    echo "debian13: ./check failed on Debian 13" >&2
    exit "$status"
fi
log "./check passed on Debian 13"
