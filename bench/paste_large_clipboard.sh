#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ctrl+V in the real editor with a large text on the X clipboard, which xclip serves: the
# time from the key to the error box, and the editor's peak resident memory. One editor a
# case, so that each peak is that case's own. Cases: BYTES of line feeds, of commas, and of
# one-number lines ("1\n").
# Usage: bench/paste_large_clipboard.sh path/to/trellin [BYTES]
set -euo pipefail
trellin=$(realpath "$1")
bytes=${2:-50000000}

work=$(mktemp -d)
xvfb_pid=
app_pid=
xclip_pid=
cleanup() {
    for pid in "$xclip_pid" "$app_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
wait_for() {  # up to 10 min: the box of a slow paste may take that long
    for _ in $(seq 30000); do
        "$@" && return 0
        sleep 0.02
    done
    return 1
}
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_STATE_HOME=$work/state

python3 - "$work" "$bytes" <<'EOF'
import sys
work, size = sys.argv[1], int(sys.argv[2])
with open(f"{work}/newlines.txt", "wb") as f: f.write(b"\n" * size)
with open(f"{work}/commas.txt", "wb") as f: f.write(b"," * size)
with open(f"{work}/rows.txt", "wb") as f: f.write(b"1\n" * (size // 2))
EOF

windows() { xdotool search --all --onlyvisible --pid "$app_pid" --name '^Trellin$' 2>/dev/null || true; }
has_window() { test -n "$(windows)"; }
has_box() { test "$(windows | wc -l)" -ge 2; }
served() { xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1; }
peak_kib() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$app_pid/status"; }
focused() { test "$(xdotool getwindowfocus 2>/dev/null)" = "$1"; }

echo "load $(cut -d' ' -f1-3 /proc/loadavg); $bytes bytes each"
printf '%-10s %16s %18s %18s\n' case "key to box (ms)" "peak before (MiB)" "peak after (MiB)"
for case in newlines commas rows; do
    QT_QPA_PLATFORM=xcb "$trellin" 2>"$work/$case.log" &
    app_pid=$!
    wait_for has_window
    window=$(windows | head -n1)
    xclip -quiet -selection clipboard -i "$work/$case.txt" 2>/dev/null &
    xclip_pid=$!
    wait_for served
    xdotool windowfocus "$window"
    wait_for focused "$window"
    before=$(peak_kib)
    start=$(date +%s%N)
    xdotool key ctrl+v
    wait_for has_box
    end=$(date +%s%N)
    printf '%-10s %16d %18d %18d\n' "$case" $(((end - start) / 1000000)) $((before / 1024)) \
        $(($(peak_kib) / 1024))
    kill "$app_pid" "$xclip_pid"
    wait "$app_pid" "$xclip_pid" 2>/dev/null || true
    app_pid= xclip_pid=
done
