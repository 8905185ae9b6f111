#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A batch `trellin-convert level -o DIR/` over many maps on tmpfs against the C floor
# (bench/plain_level_batch.c), which does the same safe save with no other system call:
# system calls per map (strace -c -f, one run each) and wall time, median of alternating
# rounds, and the ratio of the medians.
# Usage: bench/convert_batch.sh [BUILD_DIR] [ROUNDS] [MAPS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-21}
count=${3:-2000}
convert=$build/convert/trellin-convert
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$convert" ] || { echo "no $convert; build first" >&2; exit 2; }

work=$(mktemp -d /dev/shm/convert-batch.XXXXXX)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/plain_level_batch" "$here/plain_level_batch.c"
floor=$work/plain_level_batch

mkdir "$work/maps" "$work/out-c" "$work/out-t"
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
maps=("$work"/maps/*.trq)
# Each run writes new results into an empty folder, untimed to empty.
fresh() { rm -rf "$work/out-$1" && mkdir "$work/out-$1"; }
run_c() { "$floor" "$work/out-c" "${maps[@]}"; }
run_t() { "$convert" level -o "$work/out-t/" "${maps[@]}"; }
run_c && run_t
diff -r -q "$work/out-c" "$work/out-t" >/dev/null || { echo "results differ" >&2; exit 1; }

if command -v strace >/dev/null; then
    traced_c=("$floor" "$work/out-c")
    traced_t=("$convert" level -o "$work/out-t/")
    for who in c t; do
        fresh "$who"
        # Traced directly: the list of maps, as one `bash -c` word, would pass the kernel's
        # limit on a single argument (128 KiB) at a few thousand maps.
        declare -n traced="traced_$who"
        strace -c -f -o "$work/strace-$who" "${traced[@]}" "${maps[@]}" >/dev/null 2>&1
    done
    calls() { awk '$NF == "total" { print $(NF-2) }' "$1"; }
    printf 'system calls per map: C %.1f, trellin-convert %.1f (whole processes, start-up included)\n' \
        "$(awk -v c="$(calls "$work/strace-c")" -v n="$count" 'BEGIN { print c / n }')" \
        "$(awk -v c="$(calls "$work/strace-t")" -v n="$count" 'BEGIN { print c / n }')"
fi

seconds() { local a b; a=$(date +%s.%N); "$@"; b=$(date +%s.%N); awk -v a="$a" -v b="$b" 'BEGIN { print b - a }'; }
for i in $(seq "$rounds"); do
    if [ $((i % 2)) -eq 1 ]; then
        fresh c; seconds run_c >>"$work/c.txt"; fresh t; seconds run_t >>"$work/t.txt"
    else
        fresh t; seconds run_t >>"$work/t.txt"; fresh c; seconds run_c >>"$work/c.txt"
    fi
done
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f to %.3f", v[1], v[NR] }'; }
ct=$(median <"$work/c.txt")
tt=$(median <"$work/t.txt")
echo "$count maps, $rounds alternating rounds, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf 'C floor          median %.3f s  (%s)\n' "$ct" "$(spread <"$work/c.txt")"
printf 'trellin-convert  median %.3f s  (%s)\n' "$tt" "$(spread <"$work/t.txt")"
awk -v c="$ct" -v t="$tt" 'BEGIN { printf "ratio of medians  %.3f\n", t / c }'
