#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes a small level with the keyboard alone, in the real editor in its own X server: Tab to
# the field, the cell cursor's keys, digits for materials, Space, Enter, Shift+Space, Delete,
# and a column and a row typed into X= and Y=; then Tab to Save, saves through the real Save
# dialog by typing a name, and compares the map file byte for byte with the one expected. Then
# the file keys: Ctrl+M makes the level code and Ctrl+Shift+S saves it, the same bytes as the
# converter's; Ctrl+O opens the Open dialog and F1 the window of keys, each closed by Escape.
# Usage: keyboard_end_to_end.sh path/to/trellin path/to/trellin-convert
set -euo pipefail
trellin=$1
convert=$2

source "$(dirname "$0")/x_session.sh"

cd "$work"
start_editor trellin
app_pid=$started_pid
give_focus "$started_window"

keys shift+Tab                # from the palette back to the field, the last stop: (1, 1)
keys space                    # bricks, selected at start, at (1, 1)
keys ctrl+End 4 space         # a ladder at (20, 20)
keys Home 6 shift+space       # concrete in a line from (20, 20) to (1, 20)
keys ctrl+Home Down 0 Return  # the player at (1, 2)
keys Right Right Up 3 KP_Enter  # a rope at (3, 1), by the keypad's Enter
keys Page_Down Delete         # (3, 20) cleared
keys Tab Tab 1 2 Return       # on to the palette, then X=: column 12, the cursor to (12, 20)
keys Tab 1 5 Return           # Y=: row 15, the cursor to (12, 15)
keys Tab Tab Tab Tab Tab Tab  # Save code, Save, Open, the code box, Make level, the field
keys 9 space                  # an enemy at (12, 15), where X= and Y= put the cursor
keys Tab Tab Tab Tab Tab      # palette, X=, Y=, Save code, Save
save_as "$app_pid" "$work/keys"

# Columns 1 to 21 of rows 1 to 21, one value a line, CR LF.
for y in $(seq 21); do
    for x in $(seq 21); do
        case "$x,$y" in
            1,1) v=5 ;; 1,2) v=-6 ;; 3,1) v=1 ;; 3,20) v=0 ;; 12,15) v=-5 ;;
            *,20) if [ "$x" -le 20 ]; then v=6; else v=0; fi ;;
            *) v=0 ;;
        esac
        printf '%s\r\n' "$v"
    done
done >"$work/expected.trq"
cmp "$work/expected.trq" "$work/keys.trq" || {
    diff <(tr -d '\r' <"$work/expected.trq" | nl) <(tr -d '\r' <"$work/keys.trq" | nl) | head >&2
    fail "keys.trq differs from the level made by keys"
}

# Nothing gives the window the keyboard back once a dialog has closed: see give_focus.
give_focus "$started_window"
keys ctrl+m
save_as "$app_pid" "$work/keys" ctrl+shift+s txt
"$convert" level "$work/keys.trq" -o "$work/expected.txt"
cmp "$work/expected.txt" "$work/keys.txt" || fail "keys.txt is not the converter's level code"

closes_on_escape() {  # window-name-pattern what
    local window=
    find_window() {
        window=$(windows_named "$app_pid" "$1" | head -n1)
        test -n "$window"
    }
    wait_for find_window "$1" || fail "no $2"
    give_focus "$window"
    keys Escape
    gone() { test -z "$(windows_named "$app_pid" "$1")"; }
    wait_for gone "$1" || fail "Escape left the $2 open"
}
give_focus "$started_window"
keys ctrl+o
closes_on_escape '^Open' "Open dialog"
give_focus "$started_window"
keys F1
closes_on_escape '^Trellin keys$' "window of keys"

kill -0 "$app_pid" || fail "trellin ended"
echo "PASS: a level made by keys alone, saved by keys, its code made and saved by keys"
