# SPDX-FileCopyrightText: 2026 The Arcade Trio developers
# SPDX-License-Identifier: MIT

# The timed steps of a check made of several (scripts/check-windows.sh, scripts/check-web.sh),
# sourced by it after it sets check_name and check_steps (every step's name, in order) and with
# the check's arguments: the steps named there, or all of them when none is named. `step NAME
# COMMAND...` runs a step and notes its time (or passes over a step not named), and `summary`
# prints one line naming every step run with its time, or the step that failed. The first step
# that fails ends the check with status 1. CI runs a check's steps in two goes, the builds
# early and the tests in the browser or under Wine when nothing runs beside them.
for named in "$@"; do
    [[ " ${check_steps[*]} " == *" $named "* ]] ||
        { echo "usage: $0 [$(IFS='|' && echo "${check_steps[*]}")]..." >&2; exit 2; }
done
steps_named=("$@")
[ $# -ne 0 ] || steps_named=("${check_steps[@]}")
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
    [[ " ${steps_named[*]} " == *" $name "* ]] || return 0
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
