#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of trellin-convert against a plain C program: whole-process wall times of a
# one-file `level` and `render` call and of bench/plain_level.c, which reads the same map
# and writes one file. The three run in turn, ROUNDS rounds in rotated order after a
# warm-up; prints each median (with min and max) and the ratios to the C program.
# Usage: bench/convert_startup.sh [BUILD_DIR] [ROUNDS] [WORK_DIR]
# Results are synced before they replace a file, so WORK_DIR defaults to tmpfs (/dev/shm),
# where the figures are start-up and work, not the disk.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
rounds=${2:-25}
convert=$(cd "$build" && pwd)/convert/trellin-convert
[ -x "$convert" ] || { echo "no $convert; build first" >&2; exit 2; }
base=${3:-/dev/shm}
[ -d "$base" ] || base=${TMPDIR:-/tmp}

work=$(mktemp -d "$base/convert-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
cc=${CC:-cc}
"$cc" -O2 -o "$work/plain_level" "$here/plain_level.c"
"$cc" -O2 -o "$work/startup_timer" "$here/startup_timer.c"

# A map of mixed materials with a player, CR LF lines as the editor saves them.
awk 'BEGIN {
    srand(7); split("-2 0 1 2 5 6 -3 -4 -5", codes, " ")
    for (y = 1; y <= 21; y++) for (x = 1; x <= 21; x++) {
        v = (x == 21 || y == 21) ? 0 : (x == 3 && y == 3) ? -6 : codes[int(rand() * 9) + 1]
        printf "%s\r\n", v
    }
}' >"$work/map.trq"

"$work/startup_timer" "$rounds" 3 \
    c "$work/plain_level" "$work/map.trq" "$work/c.txt" :: \
    level "$convert" level "$work/map.trq" -o "$work/level.txt" :: \
    render "$convert" render "$work/map.trq" -o "$work/render.png" >"$work/times"

# Rows: name, median, min, max in ms.
awk -v rounds="$rounds" '
    { median[$1] = $2; row[NR] = $0 }
    END {
        printf "%-8s %9s %9s %9s   (%d rounds, whole process)\n", "", "median", "min", "max", rounds
        for (i = 1; i <= NR; i++) {
            split(row[i], f, " ")
            printf "%-8s %6.2f ms %6.2f ms %6.2f ms\n", f[1], f[2], f[3], f[4]
        }
        printf "level / C:  %.2f (goal at most 2)\n", median["level"] / median["c"]
        printf "render / C: %.2f (goal at most 3)\n", median["render"] / median["c"]
    }' "$work/times"
