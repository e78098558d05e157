#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# Runs ./play and ./check on a fresh Debian 13 (trixie), as a newcomer to the project would: makes
# a minimal Debian 13 system from Debian's packages in /var/tmp/arcade-trio-debian13/root, copies
# the project's tracked files into it and runs them there, in a chroot with its own /proc, /sys
# and /dev. The tests start their own virtual displays inside it, as they do here: Xvfb picks a
# display whose socket is free, and since the abstract X sockets are shared with this machine's
# network namespace, it never takes one that a display out here uses, nor the other way round.
#
# Whatever it runs lives in a PID and mount namespace of its own that dies with this script,
# by SIGKILL too: its mounts go away with it, and nothing it started goes on running. The system
# is removed when the run ends, also when it is interrupted (and at the next run after a
# SIGKILL). A failed download is tried again before the run counts as failed, and every step has
# a time limit. Packages downloaded by the check are kept in /var/tmp/arcade-trio-debian13/cache
# for the next run on this machine; a run with nothing kept works as well. Nothing is written
# into the project's folder.
#
# Needs a Debian machine (apt, util-linux), root (asks sudo otherwise) and mmdebstrap (installed
# when missing).
# Usage: scripts/check-debian13.sh [PART...]   (from any folder; PART: a part of ./check to run
#                                               there, as ./check takes them; all when none)
#   DEBIAN13_MIRROR=URL  the Debian mirror to use; by default the one this system's apt uses for
#                        Debian; with none, the run fails, saying so
set -euo pipefail
self=$(readlink -f "$0")
src=$(dirname "$(dirname "$self")")
cd "$src"
for part in "$@"; do
    case "$part" in
        licences | default | asan | figures) ;;
        *) echo "usage: $0 [licences|default|asan|figures]..." >&2; exit 2 ;;
    esac
done

# What the run needs of this machine, each with the Debian package it comes in.
missing=()
for need in apt-get:apt unshare:util-linux setpriv:util-linux findmnt:util-linux \
    flock:util-linux chroot:coreutils timeout:coreutils; do
    command -v "${need%%:*}" >/dev/null || missing+=("${need%%:*} (Debian's package ${need#*:})")
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "debian13: this machine lacks what the run needs: ${missing[*]}." >&2
    echo "debian13: it makes the Debian 13 system with mmdebstrap, which works on a Debian" \
        "machine with apt; run it on one" >&2
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "debian13: needs root, or sudo to become root" >&2; exit 1; }
    # By the absolute path, whatever folder this was started from; and the run as root ends
    # when sudo does, even by SIGKILL.
    exec sudo --preserve-env=DEBIAN13_MIRROR -- setpriv --pdeathsig KILL -- "$self" "$@"
fi

suite=trixie
bootstrap_tries=3
deps_tries=3
retry_pause_s=20
apt_retries=5 # apt's own tries of each download, before a try of the whole step counts as failed
bootstrap_limit_s=1200 # one try of making the system
inside_limit_s=4500    # installing, building and ./check inside it
game_up_limit_s=1800   # ./play lander installing, building and starting the game
game_end_limit_s=20    # the game ending once told to
work=/var/tmp/arcade-trio-debian13
root=$work/root
cache=$work/cache
project_dir=/root/arcade-trio # where the project's copy lives inside the system

log() { echo "== debian13: $*"; }
elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The mirrors: DEBIAN13_MIRROR, or the one this system's apt uses for Debian; the security
# updates from this system's security mirror, when it has one.
if [ -n "${DEBIAN13_MIRROR:-}" ]; then
    main_mirror=$DEBIAN13_MIRROR
elif ! main_mirror=$("$src/scripts/debian-mirror.sh" main); then
    echo "debian13: no Debian mirror to make the system from: set DEBIAN13_MIRROR=URL," \
        "e.g. the Debian mirror nearest to this machine" >&2
    exit 1
fi
sources=("deb $main_mirror $suite main" "deb $main_mirror $suite-updates main")
if security_mirror=$("$src/scripts/debian-mirror.sh" security 2>/dev/null); then
    sources+=("deb $security_mirror $suite-security main")
else
    log "no Debian security mirror among this system's apt sources; the system is made without $suite-security"
fi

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

# Runs a command, for at most $1 seconds, as the first process of a new PID, mount and IPC
# namespace: its mounts are seen by no one else and go away with it, and its end, or killing it,
# ends everything it started. Its shared memory segments are its own, so that the count of those
# left behind that ./check makes there and the one it makes out here (CI runs the two at once)
# each see their own run's alone. It dies with this script, by SIGKILL too: run starts it in a subshell,
# which it replaces (exec), so that this script is its parent.
isolated() {
    local limit_s=$1
    shift
    exec setpriv --pdeathsig KILL unshare --mount --propagation private --pid --ipc --fork \
        --kill-child \
        timeout --foreground --signal KILL "$limit_s" "$@"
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

# The host's own package install is left to finish if this run is killed.
"$src/scripts/deps.sh" debian13

start=$SECONDS
log "making a fresh Debian 13 ($suite) from $main_mirror"
for try in $(seq "$bootstrap_tries"); do
    include=()
    case "$main_mirror" in https:*) include=(--include=ca-certificates) ;; esac
    if run isolated "$bootstrap_limit_s" mmdebstrap --variant=minbase "${include[@]}" \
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

# The tracked files as they are in the working tree; the build folders here stay out of it. The
# user who started the run trusts this checkout, whoever owns it. Where git cannot list them
# (not installed, or no checkout), the folder but its build folders and .git.
mkdir -p "$root$project_dir"
if git -c safe.directory="$src" -C "$src" ls-files -z >"$work/tracked" 2>/dev/null &&
    [ -s "$work/tracked" ]; then
    tar -C "$src" --null --ignore-failed-read -T "$work/tracked" -cf - |
        tar -C "$root$project_dir" -xf -
else
    log "git cannot list the tracked files here: copying the folder, without build/ and .git"
    tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$root$project_dir" -xf -
fi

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

# Whether process $1 runs (an ended child that is not yet waited for does not).
running() {
    local state
    state=$(awk '/^State:/ { print $2 }' "/proc/$1/status" 2>/dev/null) &&
        [ -n "$state" ] && [ "$state" != Z ]
}

# Waits up to $2 seconds for the child $1 to end; its status, or 124 if it still runs then.
wait_bounded() {
    local pid=$1 limit_s=$2 waited=0 status=0
    while running "$pid"; do
        [ "$waited" -lt "$limit_s" ] || return 124
        sleep 1
        waited=$((waited + 1))
    done
    wait "$pid" || status=$?
    return "$status"
}

# Whether process $1 is the game that ./play started and answers SIGTERM itself by now.
game_is_up() {
    [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$PWD/build/release/lander/lander" ] &&
        catches_term "$1"
}

# ./play lander on a virtual display: the game must come up within its limit, still run a
# second later, and end when told to as a logout does (SIGTERM), within its limit: cleanly, then
# by that signal, as a shell expects.
play() {
    local display="" xvfb game status=0 waited=0
    exec 3< <(exec Xvfb -displayfd 1 -nolisten tcp 2>/dev/null)
    xvfb=$!
    read -r -t 20 display <&3 || { echo "debian13: Xvfb did not start" >&2; return 1; }
    DISPLAY=:$display ./play lander &
    game=$!
    # ./play installs and builds, then becomes the game.
    until game_is_up "$game"; do
        if ! running "$game"; then
            break
        elif [ "$waited" -ge "$GAME_UP_LIMIT_S" ]; then
            echo "debian13: ./play did not start the game within $GAME_UP_LIMIT_S s" >&2
            kill -KILL "$game" 2>/dev/null || true
            break
        fi
        sleep 1
        waited=$((waited + 1))
    done
    sleep 1
    if ! game_is_up "$game"; then
        wait_bounded "$game" "$GAME_END_LIMIT_S" || status=$?
        echo "debian13: ./play lander did not bring the game up for a second (status $status)" >&2
        status=1
    else
        kill -TERM "$game"
        wait_bounded "$game" "$GAME_END_LIMIT_S" || status=$?
        if [ "$status" -eq 124 ]; then
            echo "debian13: the game still ran $GAME_END_LIMIT_S s after SIGTERM" >&2
            kill -KILL "$game" 2>/dev/null || true
        elif [ "$status" -ne 143 ]; then
            echo "debian13: SIGTERM ended ./play lander with $status" >&2
        fi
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
./check $CHECK_PARTS
echo "== debian13: ./check $CHECK_PARTS took $(($(date +%s) - start)) s"
apt-get -qq autoclean
EOF
)

# The system's own /proc, /sys and /dev, and the kept packages as its apt cache.
mount_and_run=$(cat <<'EOF'
set -eu
root=$1 cache=$2 inside=$3 project_dir=$4 deps_tries=$5 retry_pause_s=$6 up_s=$7 end_s=$8 parts=$9
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount --bind "$cache" "$root/var/cache/apt/archives"
exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    PROJECT_DIR="$project_dir" TRIES="$deps_tries" PAUSE_S="$retry_pause_s" \
    GAME_UP_LIMIT_S="$up_s" GAME_END_LIMIT_S="$end_s" CHECK_PARTS="$parts" /bin/bash -c "$inside"
EOF
)

start=$SECONDS
log "running ./check in it"
status=0
run isolated "$inside_limit_s" bash -c "$mount_and_run" mount_and_run "$root" "$cache" \
    "$inside" "$project_dir" "$deps_tries" "$retry_pause_s" "$game_up_limit_s" \
    "$game_end_limit_s" "$*" || status=$?
check_s=$((SECONDS - start))
log "bootstrap $(elapsed $bootstrap_s), packages and ./check $(elapsed $check_s)"
if [ "$status" -eq 137 ]; then
    echo "debian13: the run in Debian 13 took longer than its limit of $(elapsed $inside_limit_s)" >&2
    exit 1
elif [ "$status" -ne 0 ]; then
    echo "debian13: ./check failed on Debian 13" >&2
    exit "$status"
fi
log "./check passed on Debian 13"
