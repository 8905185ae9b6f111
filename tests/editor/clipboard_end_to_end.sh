#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copy, cut and paste between two editors through the desktop's clipboard, in one X server
# of their own. Editor A opens a prepared map, selects a block with Shift and the cursor
# keys and copies it; selects another with a real middle drag, cuts it and saves. Editor B,
# another process, pastes A's block near its bottom-right corner, where the field cuts it
# off, and saves. Both saved maps are compared byte for byte with maps built here, and the
# clipboard's text with rows built here, read back by xclip. Text that is no block of cells
# gives an error box in B and leaves its field as it was.
# Usage: clipboard_end_to_end.sh path/to/trellin
set -euo pipefail
trellin=$1

source "$(dirname "$0")/x_session.sh"

b_pid=
xclip_pid=
stop_all() {
    local status=$?
    [ -n "$xclip_pid" ] && kill "$xclip_pid" 2>/dev/null || true
    [ -n "$b_pid" ] && kill "$b_pid" 2>/dev/null || true
    # B's log too on a failure, where fail() shows A's.
    [ "$status" -ne 0 ] && tail -n 20 "$work/trellin-b.log" >&2 2>/dev/null || true
    cleanup
}
trap stop_all EXIT

cd "$work"

# The prepared field: no 0 in it, so a cleared cell stands out, and no two neighbours in a
# row or a column alike, so a block taken one cell off shows.
codes=(-2 1 2 5 6 -3 -4 -5 -6)
# The cell functions set REPLY to the code of cell (x, y): no subshell for each of the 400
# cells, which a busy machine makes slow.
pattern() { REPLY=${codes[$((($1 + 3 * $2) % ${#codes[@]}))]}; }

# A map file (21 columns by 21 rows, CR LF) whose cell (x, y) of the field is what the
# cell function named by $1 gives for "x y"; column and row 21 are 0.
map_of() {
    local x y
    for y in $(seq 21); do
        for x in $(seq 21); do
            if [ "$x" -le 20 ] && [ "$y" -le 20 ]; then
                "$1" "$x" "$y"
                printf '%s\r\n' "$REPLY"
            else
                printf '0\r\n'
            fi
        done
    done
}

# The rows of the pattern's block from (x1, y1) to (x2, y2), as the clipboard's text has them.
rows_of() {
    local x y line
    for y in $(seq "$2" "$4"); do
        line=
        for x in $(seq "$1" "$3"); do
            pattern "$x" "$y"
            line+="${line:+,}$REPLY"
        done
        printf '%s\n' "$line"
    done
}

same_file() {  # expected actual what
    cmp "$1" "$2" >/dev/null && return 0
    diff <(tr -d '\r' <"$1" | nl) <(tr -d '\r' <"$2" | nl) | head -n 12 >&2 || true
    fail "$3"
}

clipboard_text() { xclip -o -selection clipboard -t text/plain 2>/dev/null; }
clipboard_holds() { clipboard_text | cmp -s - "$1"; }

# The screen point at the middle of cell (column, row) of the window at X, Y.
cell_point() { echo $((X + 8 + ($1 - 1) * 16 + 8)) $((Y + 8 + ($2 - 1) * 16 + 8)); }

map_of pattern >"$work/a.trq"
start_editor trellin "$work/a.trq"
app_pid=$started_pid
window_a=$started_window
give_focus "$window_a"

# Keys: from (2, 3) three columns right and two rows down.
keys shift+Tab                    # from the palette back to the field: (1, 1)
keys Right Down Down              # (2, 3)
keys shift+Right shift+Right shift+Down ctrl+c
rows_of 2 3 4 4 >"$work/keys-block.txt"
wait_for clipboard_holds "$work/keys-block.txt" || {
    clipboard_text | diff "$work/keys-block.txt" - >&2 || true
    fail "the clipboard's text is not the block selected by keys"
}
targets=$(xclip -o -selection clipboard -t TARGETS)
grep -qx 'application/x-trellin-cells' <<<"$targets" ||
    fail "the clipboard offers no application/x-trellin-cells: $targets"
echo "PASS: Shift+arrows and Ctrl+C put the block's rows on the clipboard"

# A middle drag from (15, 12) to (11, 15), leftwards and down: five columns, four rows. A
# middle click elsewhere afterwards keeps that selection.
xdotool mousemove --sync $(cell_point 15 12) mousedown 2
xdotool mousemove --sync $(cell_point 13 14)
xdotool mousemove --sync $(cell_point 11 15) mouseup 2
xdotool mousemove --sync $(cell_point 3 18) click 2
keys ctrl+x
rows_of 11 12 15 15 >"$work/drag-block.txt"
wait_for clipboard_holds "$work/drag-block.txt" || {
    clipboard_text | diff "$work/drag-block.txt" - >&2 || true
    fail "the clipboard's text is not the block selected by the middle drag"
}
cut_pattern() {
    if [ "$1" -ge 11 ] && [ "$1" -le 15 ] && [ "$2" -ge 12 ] && [ "$2" -le 15 ]; then
        REPLY=0
    else
        pattern "$1" "$2"
    fi
}
map_of cut_pattern >"$work/a-cut-expected.trq"
keys Tab Tab Tab Tab Tab          # palette, X=, Y=, Save code, Save
save_as "$app_pid" "$work/a-cut"
same_file "$work/a-cut-expected.trq" "$work/a-cut.trq" \
    "a-cut.trq is not the map with the dragged block cleared"
echo "PASS: a middle drag selects its rectangle, a middle click keeps it, Ctrl+X cuts it"

# B starts empty; its paste at (18, 19) keeps the block's first three columns and two rows.
start_editor trellin-b
b_pid=$started_pid
window_b=$started_window
give_focus "$window_b"
keys shift+Tab ctrl+End Up Left Left  # (18, 19)
keys ctrl+v
pasted() {
    if [ "$1" -ge 18 ] && [ "$2" -ge 19 ]; then
        pattern $(($1 - 18 + 11)) $(($2 - 19 + 12))
    else
        REPLY=0
    fi
}
map_of pasted >"$work/b-expected.trq"
# The pasted cells are the selection: copied again, they are the cut-off block.
keys ctrl+c
rows_of 11 12 13 13 >"$work/pasted-block.txt"
wait_for clipboard_holds "$work/pasted-block.txt" || {
    clipboard_text | diff "$work/pasted-block.txt" - >&2 || true
    fail "after the paste the selection is not the pasted cells"
}
keys Tab Tab Tab Tab Tab
save_as "$b_pid" "$work/b"
same_file "$work/b-expected.trq" "$work/b.trq" \
    "b.trq is not the empty map with A's block pasted at (18, 19) and cut off"
echo "PASS: B pasted A's block at (18, 19), cut off at the field's edge"

# Rows of different lengths: an error box, and the field as it was.
printf '1,2\n3\n' >"$work/malformed.txt"
xclip -quiet -selection clipboard -i "$work/malformed.txt" 2>/dev/null &
xclip_pid=$!
wait_for clipboard_holds "$work/malformed.txt" || fail "xclip did not take the clipboard"
give_focus "$window_b"
keys ctrl+v
error_box() { windows_of "$b_pid" | grep -vx "$window_b" | head -n1; }
has_error_box() { test -n "$(error_box)"; }
wait_for has_error_box || fail "no error box for rows of different lengths"
box=$(error_box)
# A box, not a second main window: narrower than B's.
width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
[ "$(width_of "$box")" -lt "$(width_of "$window_b")" ] || fail "the new window is no box"
give_focus "$box"
keys Return
wait_for eval '! has_error_box' || fail "the error box did not close on Enter"
give_focus "$window_b"               # the keyboard goes back to B's Save button
save_as "$b_pid" "$work/b-again"
same_file "$work/b.trq" "$work/b-again.trq" "the refused paste changed B's field"
echo "PASS: a refused paste shows an error box and changes nothing"

# The code box's copy keeps a typed no-break space (which Qt's own copy makes a space). The
# clipboard still holds the refused rows, so only the copy can make it hold the typed text.
printf '5\xc2\xa05,\n\xc2\xa07' >"$work/no-break.txt"
utf8_clipboard_holds() { xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null | cmp -s - "$1"; }
give_focus "$window_b"
keys Tab Tab                      # Open, then the code box
keys 5 nobreakspace 5 comma Return nobreakspace 7 ctrl+a ctrl+c
wait_for utf8_clipboard_holds "$work/no-break.txt" || {
    xclip -o -selection clipboard -t UTF8_STRING | od -c | head >&2 || true
    fail "the code box's copy is not the text typed into it, no-break spaces and all"
}
echo "PASS: the code box's copy keeps its no-break spaces"

kill -0 "$app_pid" || fail "trellin A ended"
kill -0 "$b_pid" || fail "trellin B ended"
