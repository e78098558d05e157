# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The timed steps of a check made of several (scripts/check-windows.sh, scripts/check-web.sh),
# sourced by it after it sets check_name: `step NAME COMMAND...` runs a step and notes its time,
# and `summary` prints one line naming every step with its time, or the step that failed. The
# first step that fails ends the check with status 1.
timings=()
started=$SECONDS
elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
summary() {
    local line
    line=$(printf '%s, ' "${timings[@]}")
    echo "== $check_name: ${line%, }; total $(elapsed $((SECONDS - started)))"
}
# Runs the step named $1, the command after it, in a subshell that stops at its first failing
# command, and notes its time; a failure ends the check.
step() {
    local name=$1 t0=$SECONDS status=0
    shift
    echo "== $check_name: $name"
    set +e
    (set -e && "$@")
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        timings+=("$name FAILED after $(elapsed $((SECONDS - t0)))")
        summary
        exit 1
    fi
    timings+=("$name $(elapsed $((SECONDS - t0)))")
}
