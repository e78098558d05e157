# Sourced by the scripts that run a game in a window of its own: start_display starts a private
# Xvfb on a free display number, sets xvfb_pid to it and exports DISPLAY for the calling script
# alone. It needs $scratch, a folder of the caller's, for the display number.
start_display() {
    : >"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$scratch/display" \
        >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    [ -s "$scratch/display" ] || { echo "$(basename "$0"): Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(cat "$scratch/display")"
    unset XAUTHORITY
}
