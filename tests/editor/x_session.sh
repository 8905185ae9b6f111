# SPDX-License-Identifier: MIT
# Sourced by the scripts that drive the real editor: a work folder with its own recovery
# state, an X server of its own, fail() and wait_for(), and cleanup of the server and of the
# editor whose pid is in app_pid.

work=$(mktemp -d)
# Recovery copies of this run stay in its own folder, and no other run's copy is offered.
export XDG_STATE_HOME=$work/state
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    tail -n 20 "$work/trellin.log" "$work/xvfb.log" >&2 2>/dev/null || true
    exit 1
}

# Waits up to 30 s for a command to succeed: a sanitizer build on a busy machine is slow.
wait_for() {
    for _ in $(seq 300); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The server picks a free display number and writes it to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
