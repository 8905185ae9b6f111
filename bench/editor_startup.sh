#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of the editor to its first frame on screen, under Xvfb, against two yardsticks
# built with the same flags: a bare Qt window showing one label (editor_bare_window --label)
# and the same stock Qt widgets in the same places and font (editor_stock_window). The three
# run in rotated order, so that each takes each place in a round equally often; the script
# reports the medians and spreads of the time to the first frame, the peak resident memory
# and the CPU time, and the ratios of the medians (editor / yardstick).
# Usage: bench/editor_startup.sh [build-dir] [rounds]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-21}
probe=$build/bench/editor_startup_probe
editor=$build/editor/trellin
bare=$build/bench/editor_bare_window
stock=$build/bench/editor_stock_window
for f in "$probe" "$bare" "$stock" "$editor"; do
    [ -x "$f" ] || { echo "missing $f: build trellin and the bench targets" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/../tests/editor/x_server.sh"
# A black root: the probe sees the first frame where black turns into the window's colour.
start_x_server "$work" 1024x768x24 -br || { echo "Xvfb did not start" >&2; exit 1; }
export XDG_STATE_HOME=$work/state
cd "$work"

names=(editor label stock)
run() {
    case $1 in
        editor) "$probe" "$editor" ;;
        label) "$probe" "$bare" --label ;;
        stock) "$probe" "$stock" ;;
    esac
}
# One untimed run each fills the file cache.
for name in "${names[@]}"; do run "$name" >/dev/null 2>&1; done
for round in $(seq 0 $((rounds - 1))); do
    for i in 0 1 2; do
        name=${names[$(((round + i) % 3))]}
        run "$name" 2>/dev/null >>"$name.txt"
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { sort -g | awk '{ v[NR] = $1 } END { printf "%s-%s", v[1], v[NR] }'; }
echo "medians of $rounds rotated rounds (range in brackets); load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %22s %26s %20s\n' "" "first frame (ms)" "peak RSS (KiB)" "CPU (ms)"
for name in "${names[@]}"; do
    declare "${name}_t=$(cut -d' ' -f1 "$name.txt" | median)"
    declare "${name}_m=$(cut -d' ' -f2 "$name.txt" | median)"
    declare "${name}_c=$(cut -d' ' -f3 "$name.txt" | median)"
    t=${name}_t m=${name}_m c=${name}_c
    printf '%-22s %8s (%11s) %10s (%13s) %7s (%10s)\n' "$name" "${!t}" "$(cut -d' ' -f1 "$name.txt" | range)" \
        "${!m}" "$(cut -d' ' -f2 "$name.txt" | range)" "${!c}" "$(cut -d' ' -f3 "$name.txt" | range)"
done
for yardstick in label stock; do
    t=${yardstick}_t m=${yardstick}_m c=${yardstick}_c
    awk -v et="$editor_t" -v em="$editor_m" -v ec="$editor_c" -v t="${!t}" -v m="${!m}" -v c="${!c}" \
        -v name="editor / $yardstick" 'BEGIN { printf "%-22s %8.3f %28.3f %20.3f\n", name, et / t, em / m, ec / c }'
done
