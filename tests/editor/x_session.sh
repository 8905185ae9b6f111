# SPDX-License-Identifier: MIT
# Sourced by the scripts that drive the real editor: a work folder with its own recovery
# state, an X server of its own, fail() and wait_for(), cleanup of the server and of the
# editor whose pid is in app_pid, and the steps the scripts share: starting an editor,
# giving a window the keyboard, keys, and saving through the Save dialog.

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

main_pid=$$
trap 'exit 1' USR1
fail() {
    echo "FAIL: $*" >&2
    tail -n 20 "$work/trellin.log" "$work/xvfb.log" >&2 2>/dev/null || true
    # Inside a command substitution, exit alone would end only that subshell.
    [ "$BASHPID" = "$main_pid" ] || kill -USR1 "$main_pid"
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

source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
start_x_server "$work" || fail "Xvfb did not start"

focused() { test "$(xdotool getwindowfocus 2>/dev/null)" = "$1"; }
# With no window manager nothing gives a window the keyboard, nor gives it back when a
# dialog closes; a desktop would. Once the server has given a window the focus, keys sent
# after reach it: the program reads the focus change before them, and its widget's focus
# goes with the window's.
give_focus() {
    if ! focused "$1"; then
        xdotool windowfocus "$1" 2>/dev/null || true
        wait_for focused "$1" || fail "window $1 has no focus"
    fi
}
keys() { xdotool key --delay 40 "$@"; }

# xdotool search: the windows found, one a line. Finding none ends xdotool with 1 and says
# nothing; anything it says is xdotool failing (no display, say), which fails the test rather
# than passing for "no window".
search_windows() {
    local found status=0
    found=$(xdotool search "$@" 2>"$work/xdotool-search.err") || status=$?
    if [ "$status" -gt 1 ] || [ -s "$work/xdotool-search.err" ]; then
        fail "xdotool search $*: status $status: $(cat "$work/xdotool-search.err")"
    fi
    [ -z "$found" ] || printf '%s\n' "$found"
}
# The visible windows of process $1 whose names match $2, ignoring case; --all, or xdotool
# finds none with both a process and a name asked for.
windows_named() { search_windows --all --onlyvisible --pid "$1" --name "$2"; }
windows_of() { windows_named "$1" '^Trellin$'; }
# Starts the editor on this server with arguments $2..., its messages in $work/$1.log, and
# waits for its window: sets started_pid, started_window, and X and Y of its client area.
# The editor must reach this X server whatever platform the caller's environment names (CI
# often sets QT_QPA_PLATFORM=offscreen).
start_editor() {  # log-name [argument...]
    QT_QPA_PLATFORM=xcb "$trellin" "${@:2}" 2>"$work/$1.log" &
    started_pid=$!
    has_window() { test -n "$(windows_of "$started_pid")"; }
    wait_for has_window || fail "no window for $1"
    started_window=$(windows_of "$started_pid" | head -n1)
    eval "$(xdotool getwindowgeometry --shell "$started_window")"  # X and Y of the client area
}

# Saves through the real Save dialog of process $1, opened by the keys $3 (space, on the Save
# button holding the keyboard, unless given), typing the path $2 without its extension $4
# (trq unless given).
save_as() {
    local extension=${4:-trq}
    keys "${3:-space}"
    local dialog=
    find_dialog() {
        dialog=$(windows_named "$1" '^Save' | head -n1)
        test -n "$dialog"
    }
    wait_for find_dialog "$1" || fail "no save dialog"
    give_focus "$dialog"
    xdotool type --delay 20 "$2"  # the dialog adds the extension
    xdotool key Return
    # Written whole under its name (the save renames a full temporary file); the dialog
    # is gone before the window goes on.
    wait_for test -f "$2.$extension" || fail "no $2.$extension written"
    dialog_closed() { test -z "$(windows_named "$1" '^Save')"; }
    wait_for dialog_closed "$1" || fail "the save dialog stayed open"
}
