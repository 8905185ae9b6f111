#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real editor in its own X server and drives it with real pointer and keyboard
# input: lays a few materials, makes the level code, saves it through the real file dialog
# by typing a name, and compares the saved file byte for byte; then fills the field with
# Ctrl + click, takes the fill back with Ctrl+Z and checks both by their level codes. As
# root, it then shows the Open dialog on /proc, where a read of /proc/kmsg would block, and
# checks Escape closes it. Then starts it again with a map file argument and compares the
# field on the screen with the map's tiles, pixel for pixel.
# Usage: end_to_end.sh path/to/trellin [screenshot.png]
set -euo pipefail
trellin=$1
screenshot=${2:-}

source "$(dirname "$0")/x_session.sh"

cd "$work"
start_editor trellin
app_pid=$started_pid
window=$started_window

# Clicks client point (x, y) with button b after moving there.
click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "$3"; }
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

# Typing starts once the dialog whose title matches PATTERN holds the keyboard focus. With no
# window manager the dialog takes it itself; should that not happen, it is given the focus as
# a user's click would.
focus_dialog() {
    dialog=$(xdotool search --onlyvisible --name "$1" | head -n1)
    wait_for focused "$dialog" || give_focus "$dialog"
}
# Whether no window of the editor's has a name matching PATTERN: a dialog has closed.
closed() { test -z "$(windows_named "$app_pid" "$1")"; }

# Saves the code box through the real dialog, typing NAME without ".txt", and compares
# NAME.txt with EXPECTED.
save_code() {
    local name=$1 expected=$2
    click $((520 + 49)) $((352 + 12)) 1   # Save code
    wait_for xdotool search --onlyvisible --name '^Save' >/dev/null || fail "no save dialog"
    focus_dialog '^Save'
    # Typed without ".txt": the dialog adds it.
    xdotool type --delay 20 "$work/$name"
    xdotool key Return

    # Written whole under its name (the save renames a full temporary file).
    wait_for test -f "$work/$name.txt" || fail "no $name.txt written"
    wait_for closed '^Save' || fail "the save dialog stayed open"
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
click $((352 + 44)) $((344 + 12)) 1   # Make level
save_code filled '-6,5,26,121,26,121,26,121,26,35,'
[ -n "$screenshot" ] && import -window "$window" "${screenshot%.png}-filled.png"

# Ctrl+Z takes the fill back. The closed dialog took the keyboard with it: a click on the
# palette's selected item brings it back, or, with no window manager to do that, the
# window is given the focus as the dialog was.
material 5
give_focus "$window"
xdotool key ctrl+z
click $((352 + 44)) $((344 + 12)) 1   # Make level
save_code undone "$level"
[ -n "$screenshot" ] && import -window "$window" "${screenshot%.png}-undone.png"

proc_dialog_check() {
    # Gone within 3 s; no wait_for, whose patience would hide a window that stopped answering.
    dialog_gone() {
        for _ in $(seq 30); do
            [ -n "$(search_windows --onlyvisible --name '^Open')" ] || return 0
            sleep 0.1
        done
        return 1
    }
    # The field has changes, so Open asks first: Escape cancels the Open, and the second
    # time Discard (the button after Save) lets it go on. xdotool matches names ignoring
    # case, so the question is the "trellin" window that is not the main one.
    question() { xdotool search --onlyvisible --name '^trellin$' | grep -vx "$window" | head -n1; }
    answer_question() {
        wait_for test -n "$(question)" || fail "Open asked nothing"
        local box
        box=$(question)
        box_focused() { test "$(xdotool getwindowfocus 2>/dev/null)" = "$box"; }
        wait_for box_focused || xdotool windowfocus "$box" 2>/dev/null || true
        wait_for box_focused || fail "the question has no focus"
        xdotool key "$@"
    }
    click $((88 + 37)) $((336 + 12)) 1    # Open
    answer_question Escape
    wait_for test -z "$(question)" || fail "the question did not close on Escape"
    # The window has settled once it asks again at the next Open: the click reaches it only
    # after the Escape has been dealt with, and an Open dialog shown meanwhile would hold
    # the click back (it is modal).
    click $((88 + 37)) $((336 + 12)) 1    # Open
    asked_or_opened() { test -n "$(question)" || ! closed '^Open'; }
    wait_for asked_or_opened || fail "Open neither asked nor opened after Cancel"
    closed '^Open' || fail "Cancel still opened the dialog"
    answer_question Tab space
    wait_for xdotool search --onlyvisible --name '^Open' >/dev/null || fail "no open dialog"
    focus_dialog '^Open'
    xdotool type --delay 20 /proc/
    # Enter shows the folder, whose files get icons and type names: the dialog's picture
    # changes from the one with the name typed, and holds still once they are drawn (or
    # the window has stopped answering, which the Escape below finds).
    dialog_picture() { import -window "$dialog" rgb:- 2>/dev/null | md5sum; }
    local last=
    holds_still() {
        local now
        now=$(dialog_picture)
        [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.2
        return 1
    }
    wait_for holds_still || fail "the Open dialog never held still with the name typed"
    local typed=$last
    xdotool key Return
    redrawn() { test "$(dialog_picture)" != "$typed"; }
    wait_for redrawn || fail "the Open dialog did not change on entering /proc"
    last=
    wait_for holds_still || fail "the Open dialog on /proc never held still"
    # The first Escape may only close the name box's list of completions.
    xdotool key Escape
    if ! dialog_gone; then
        xdotool key Escape
        dialog_gone || fail "the Open dialog on /proc did not close on Escape"
    fi
    kill -0 "$app_pid" || fail "trellin ended"
    # The window still answers: Make level of the unchanged field gives the same code again.
    click $((352 + 44)) $((344 + 12)) 1
    click $((520 + 49)) $((352 + 12)) 1   # Save code, offering undone.txt again
    wait_for xdotool search --onlyvisible --name '^Save' >/dev/null || fail "no save dialog after /proc"
    focus_dialog '^Save'
    rm "$work/undone.txt"
    xdotool key Return
    wait_for test -f "$work/undone.txt" || fail "no undone.txt written after /proc"
    printf '%s' "$level" | cmp - "$work/undone.txt" || fail "undone.txt differs after /proc"
    echo "PASS: the Open dialog on /proc closed on Escape and the window goes on"
}
if [ "$(id -u)" = 0 ]; then
    proc_dialog_check
else
    echo "SKIP: not root, so the Open dialog on /proc (where /proc/kmsg blocks a reader) is not tried"
fi

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=

# `trellin MAP`: player (1, 1), bricks (2, 1), concrete (3, 1), ladder (20, 20), box in
# column 21 (not on the field), the rest space. The file lists columns 1 to 21 of each row.
{
    printf '%s\r\n' -6 5 6
    for n in $(seq 4 441); do
        case $n in 21) echo -2 ;; 419) echo 2 ;; *) echo 0 ;; esac
    done | sed 's/$/\r/'
} >"$work/start.trq"
XDG_STATE_HOME=$work/state-map start_editor trellin "$work/start.trq"
app_pid=$started_pid
window=$started_window

# The field as the map's tiles draw it: each tile pixel a 2 x 2 block, 0 black, 255 white.
# Tile rows are bytes, most significant bit leftmost, a 1 bit white.
expected_field() {
    awk 'BEGIN {
        hex = "0123456789ABCDEF"
        tile["-6"] = "18 18 81 C3 C3 81 18 18"; tile["5"] = "20 20 20 FF 04 04 04 FF"
        tile["6"] = "00 00 00 00 00 00 00 FF"; tile["2"] = "BD 81 BD BD BD 81 BD BD"
        code[1, 1] = "-6"; code[2, 1] = "5"; code[3, 1] = "6"; code[20, 20] = "2"
        for (py = 0; py < 320; py++) for (px = 0; px < 320; px++) {
            x = int(px / 16) + 1; y = int(py / 16) + 1
            if (!((x, y) in code)) { print 255; continue }
            split(tile[code[x, y]], rows, " ")
            r = rows[int((py % 16) / 2) + 1]
            row = 16 * (index(hex, substr(r, 1, 1)) - 1) + index(hex, substr(r, 2, 1)) - 1
            bit = int(row / 2 ^ (7 - int((px % 16) / 2))) % 2
            print bit ? 255 : 0
        }
    }'
}
expected_field >"$work/expected_field"
# What the screen shows at the field, client (8, 8) to (327, 327), as the same numbers.
shown_field() {
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "320x320+$((X + 8))+$((Y + 8))" +repage \
        -colorspace gray -depth 8 gray:- | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d'
}
field_matches() { shown_field >"$work/shown_field" && cmp -s "$work/expected_field" "$work/shown_field"; }
# Each look takes a screenshot, so fewer and slower looks than wait_for's.
looked=0
until field_matches; do
    looked=$((looked + 1))
    [ "$looked" -lt 30 ] || break
    sleep 1
done
[ "$looked" -lt 30 ] || {
    wrong=$(paste -d' ' "$work/expected_field" "$work/shown_field" | awk '$1 != $2' | wc -l)
    fail "the field of trellin MAP differs from the map's tiles in $wrong pixels"
}
kill -0 "$app_pid" || fail "trellin MAP ended"
echo "PASS: trellin MAP shows the map's 320 x 320 field pixel for pixel"
