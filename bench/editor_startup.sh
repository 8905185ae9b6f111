#!/usr/bin/env bash
# Start-up of the editor against a bare Qt Widgets window of the same size, under Xvfb:
# runs them alternately, reports the median time until the window appears and the median
# peak resident memory of each, and their ratios (editor / bare). The bare window with one
# label is measured too: the first text a program shows loads the font system.
# Usage: bench/editor_startup.sh [build-dir] [runs-each]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
probe=$build/bench/editor_startup_probe
bare=$build/bench/editor_bare_window
editor=$build/editor/trellin
for f in "$probe" "$bare" "$editor"; do
    [ -x "$f" ] || { echo "missing $f: build the trellin, editor_bare_window and editor_startup_probe targets" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_STATE_HOME=$work/state
cd "$work"

# One untimed run each fills the file cache.
"$probe" "$editor" >/dev/null 2>&1
"$probe" "$bare" >/dev/null 2>&1
for _ in $(seq "$runs"); do
    "$probe" "$editor" 2>/dev/null >>editor.txt
    "$probe" "$bare" 2>/dev/null >>bare.txt
    "$probe" "$bare" --label 2>/dev/null >>label.txt
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
et=$(cut -d' ' -f1 editor.txt | median)
bt=$(cut -d' ' -f1 bare.txt | median)
lt=$(cut -d' ' -f1 label.txt | median)
em=$(cut -d' ' -f2 editor.txt | median)
bm=$(cut -d' ' -f2 bare.txt | median)
lm=$(cut -d' ' -f2 label.txt | median)
echo "medians of $runs runs each"
printf '%-22s %12s %16s\n' "" "shown (ms)" "peak RSS (KiB)"
printf '%-22s %12s %16s\n' editor "$et" "$em" bare "$bt" "$bm" "bare with a label" "$lt" "$lm"
awk -v et="$et" -v bt="$bt" -v lt="$lt" -v em="$em" -v bm="$bm" -v lm="$lm" 'BEGIN {
    printf "%-22s %12.3f %16.3f\n", "editor / bare", et / bt, em / bm
    printf "%-22s %12.3f %16.3f\n", "editor / bare+label", et / lt, em / lm
}'
