#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times trellin-convert over 10,000 map files in one call per command and prints maps per
# second, the median of several runs.
# Usage: [COMMANDS="level render"] bench/convert_bench.sh [BUILD_DIR] [RUNS] [WORK_DIR]
# Every result is synced to disk before it replaces its file, so WORK_DIR's file system
# sets the pace; on tmpfs (/dev/shm) the figure is the conversion's own.
set -euo pipefail

build=${1:-build}
runs=${2:-5}
convert="$build/convert/trellin-convert"
count=10000
[ -x "$convert" ] || { echo "no $convert; build first" >&2; exit 2; }

work=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/convert-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Maps of random material runs, the field and an empty border, in CR LF lines.
mkdir "$work/maps"
awk -v n="$count" -v dir="$work/maps" 'BEGIN {
    srand(7); split("-2 0 1 2 5 6 -3 -4 -5 -6", codes, " ")
    for (m = 0; m < n; m++) {
        file = sprintf("%s/m%05d.trq", dir, m); left = 0
        for (y = 1; y <= 21; y++) for (x = 1; x <= 21; x++) {
            if (left-- <= 0) { code = codes[int(rand() * 10) + 1]; left = int(rand() * 4) }
            printf "%s\r\n", (x == 21 || y == 21) ? 0 : code > file
        }
        close(file)
    }
}'

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One timed call: COMMAND OUT_DIR INPUT...; prints seconds.
timed() {
    local command=$1 out=$2
    shift 2
    rm -rf "$out" && mkdir "$out"
    local start end
    start=$(date +%s.%N)
    "$convert" "$command" -o "$out/" "$@"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

report() {
    local command=$1
    shift
    local times=()
    for _ in $(seq "$runs"); do times+=("$(timed "$command" "$work/out-$command" "$@")"); done
    local med
    med=$(printf '%s\n' "${times[@]}" | median)
    printf '%-9s %6.0f maps/s  (median of %d runs: %.2f s for %d maps)\n' \
        "$command" "$(awk -v n="$count" -v t="$med" 'BEGIN { print n / t }')" "$runs" "$med" "$count"
}

for command in ${COMMANDS:-level segments render decode}; do
    if [ "$command" = decode ]; then
        # Level codes to decode: the level results, made once untimed if not there yet.
        [ -d "$work/out-level" ] || timed level "$work/out-level" "$work"/maps/*.trq >/dev/null
        report decode "$work"/out-level/*.txt
    else
        report "$command" "$work"/maps/*.trq
    fi
done
