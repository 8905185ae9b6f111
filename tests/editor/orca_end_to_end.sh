#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a blind user hears: the real Orca screen reader, headless, through the orca-probe
# (Xvfb, a private D-Bus session, speech-dispatcher with a dummy voice), on a short session
# by keys alone: lay, line, undo, Where Am I, select, copy, paste, Make level and reading the
# level code's lines. Each step must be heard as its one sentence. Usage: orca_end_to_end.sh TRELLIN PROBE_RUN_SH
# Exits 77 (skipped) when the probe is not on this machine.
set -euo pipefail
trellin=$(realpath "$1")
probe=${2:-}
if [ -z "$probe" ] || [ ! -f "$probe" ]; then
    echo "SKIP: no orca-probe at '${probe}' (set TRELLIN_ORCA_PROBE when configuring)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

display=
for n in $(seq 70 99); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "FAIL: no free X display"; exit 1; }

# Tab eight times from the palette reaches the field; Shift+Tab from it, Make level.
# KP_Enter is Orca's Where Am I: after the undo it must read the cell as it is now.
keys="Tab Tab Tab Tab Tab Tab Tab Tab space End shift+space ctrl+z KP_Enter Home shift+Right ctrl+c"
# Shift+Tab into the code box reads its last line, where the caret is; Up reads the one before.
# "7," typed at its start moves every number on: Down then reads the second line again.
keys="$keys Down ctrl+v shift+Tab space shift+Tab Up ctrl+Home 7 comma Down"
status=0
TRELLIN=$trellin PROBE_DISPLAY=$display PROBE_FULLROW=false PROBE_KEYS=$keys \
    bash "$probe" "$work/run" >"$work/out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: the probe ended with $status"
    cat "$work/out"
    exit 1
fi

failed=0
# STEP<TAB>SENTENCE: what Orca must say at that step, among what else it says there.
while IFS=$'\t' read -r step sentence; do
    if awk -F'\t' -v s="$step" -v u="$sentence" '$1 == s && $3 == u { found = 1 }
        END { exit !found }' "$work/run/utterances.tsv"; then
        echo "PASS: step $step: $sentence"
    else
        echo "FAIL: step $step did not say: $sentence"
        failed=1
    fi
done <<'EXPECTED'
09	row 1 row header column 1 column header 0 пробел.
10	notification 5 кирпичи laid, column 1, row 1.
12	notification line of 5 кирпичи, columns 1 to 20, row 1.
13	notification undo: line of 5 кирпичи, columns 1 to 20, row 1, 19 cells.
14	0 пробел.
14	column 20 of 20 row 1 of 20.
16	notification 2 by 1 selected, columns 1 to 2, row 1.
17	notification copied 2 by 1, columns 1 to 2, row 1.
19	notification pasted 2 by 1, columns 2 to 3, row 2.
20	Make level push button.
EXPECTED
# How many numbers the code has is the converter's business; that it is said is this test's.
if awk -F'\t' '$1 == "21" && $3 ~ /^notification level code made, [0-9]+ numbers\.$/ { found = 1 }
    END { exit !found }' "$work/run/utterances.tsv"; then
    echo "PASS: step 21: the level code made"
else
    echo "FAIL: step 21 did not say the level code was made"
    failed=1
fi
# The code box's lines are read as whole numbers: each line spoken ends after a comma and
# starts the text or follows a comma in it. The text is the box's as AT-SPI reports it.
for step in 22 23 27; do
    code=$(awk -F'\t' -v s="$step" '$1 == s && match($0, /text=\x27[^\x27]*\x27/) {
        print substr($0, RSTART + 6, RLENGTH - 7) }' "$work/run/steps.tsv")
    line=$(awk -F'\t' -v s="$step" '$1 == s && $3 ~ /^[-0-9,]+$/ { print $3 }' "$work/run/utterances.tsv")
    if [ -n "$code" ] && [[ "$line" =~ ^(-?[0-9]+,)+$ ]] && [[ ",$code" == *",$line"* ]]; then
        echo "PASS: step $step: the code box's line $line"
    else
        echo "FAIL: step $step read the line '$line' of the code '$code'"
        failed=1
    fi
done
# A step speaks its sentence once.
dupes=$(awk -F'\t' '$3 ~ /^notification/ { n[$1 FS $3]++ } END { for (k in n) if (n[k] > 1) print k }' \
    "$work/run/utterances.tsv")
[ -z "$dupes" ] || { echo "FAIL: said twice: $dupes"; failed=1; }
if [ "$failed" -ne 0 ]; then
    echo "--- what Orca said"
    grep -v '^#' "$work/run/utterances.tsv" || true
    exit 1
fi
