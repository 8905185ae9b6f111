#!/usr/bin/env bash
# Runs the real editor in its own X server and drives it with real pointer and keyboard
# input: lays a few materials, makes the level code, saves it through the real file dialog
# by typing a name, and compares the saved file byte for byte; then fills the field with
# Ctrl + click, takes the fill back with Ctrl+Z and checks both by their level codes.
# Usage: end_to_end.sh path/to/trellin [screenshot.png]
set -euo pipefail
trellin=$1
screenshot=${2:-}

work=$(mktemp -d)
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

cd "$work"
# The editor must reach this X server whatever platform the caller's environment names
# (CI often sets QT_QPA_PLATFORM=offscreen).
QT_QPA_PLATFORM=xcb "$trellin" 2>"$work/trellin.log" &
app_pid=$!
wait_for xdotool search --onlyvisible --name '^Trellin$' >/dev/null || fail "no window"
window=$(xdotool search --onlyvisible --name '^Trellin$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"  # sets X and Y of the client area
sleep 0.5

# Clicks client point (x, y) with button b after moving there.
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "$3"; sleep 0.1; }
# Cell (column, row) of the field, which starts at client (8, 8).
cell() { click $((8 + ($1 - 1) * 16 + 8)) $((8 + ($2 - 1) * 16 + 8)) "${3:-1}"; }
# Palette item k, whose button sits at (8, 18 + 27k) in the group at (336, 8).
material() { click $((336 + 8 + 20)) $((8 + 18 + 27 * $1 + 13)) 1; }

cell 2 1          # bricks, selected at start
cell 3 1
material 9        # the player
cell 1 1
material 5        # concrete
cell 3 20
cell 4 20
cell 3 1 3        # right button: clear
click $((352 + 44)) $((344 + 12)) 1   # Make level
[ -n "$screenshot" ] && import -window "$window" "$screenshot"

# Saves the code box through the real dialog, typing NAME without ".txt", and compares
# NAME.txt with EXPECTED.
save_code() {
    local name=$1 expected=$2
    click $((520 + 49)) $((352 + 12)) 1   # Save code
    wait_for xdotool search --onlyvisible --name '^Save' >/dev/null || fail "no save dialog"
    dialog=$(xdotool search --onlyvisible --name '^Save' | head -n1)
    # Typing starts once the dialog holds the keyboard focus. With no window manager the
    # dialog takes it itself; should that not happen, it is given the focus as a user's
    # click would.
    dialog_focused() { test "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog"; }
    if ! wait_for dialog_focused; then
        xdotool windowfocus "$dialog" 2>/dev/null || true
        wait_for dialog_focused || fail "dialog has no focus"
    fi
    sleep 0.2
    # Typed without ".txt": the dialog adds it.
    xdotool type --delay 20 "$work/$name"
    xdotool key Return

    wait_for test -f "$work/$name.txt" || fail "no $name.txt written"
    sleep 0.2
    local actual
    actual=$(cat "$work/$name.txt")
    printf '%s' "$expected" | cmp - "$work/$name.txt" ||
        fail "$name.txt holds '$actual', expected '$expected'"
    kill -0 "$app_pid" || fail "trellin ended"
    echo "PASS: $name.txt holds $expected"
}

level='-6,5,20,121,20,121,20,121,20,17,26,2,20,16,'
save_code level "$level"

# Ctrl + click on an empty cell fills the empty area round the laid cells with concrete.
xdotool mousemove --sync $((X + 8 + 10 * 16 + 8)) $((Y + 8 + 10 * 16 + 8))
xdotool keydown ctrl click 1 keyup ctrl
sleep 0.2
click $((352 + 44)) $((344 + 12)) 1   # Make level
save_code filled '-6,5,26,121,26,121,26,121,26,35,'
[ -n "$screenshot" ] && import -window "$window" "${screenshot%.png}-filled.png"

# Ctrl+Z takes the fill back. The closed dialog took the keyboard with it: a click on the
# palette's selected item brings it back, or, with no window manager to do that, the
# window is given the focus as the dialog was.
material 5
window_focused() { test "$(xdotool getwindowfocus 2>/dev/null)" = "$window"; }
if ! wait_for window_focused; then
    xdotool windowfocus "$window" 2>/dev/null || true
    wait_for window_focused || fail "window has no focus"
fi
xdotool key ctrl+z
sleep 0.2
click $((352 + 44)) $((344 + 12)) 1   # Make level
save_code undone "$level"
[ -n "$screenshot" ] && import -window "$window" "${screenshot%.png}-undone.png"
true
