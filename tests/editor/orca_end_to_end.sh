#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a blind user hears: the real Orca screen reader, headless, through the orca-probe
# (Xvfb, a private D-Bus session, speech-dispatcher with a dummy voice), on a short session
# by keys alone: lay, line, undo, Where Am I, select, copy, paste, Make level, reading the
# level code's lines and its menu, moves up and down the field and against its edges, a paste
# cut off at the edge, X= and Y=, the file dialogs and an Open stopped by a bad line. Each
# step must be heard as its sentences, with Orca's "speak full row" off and on (its default).
# Then a level laid by keys is played in the Play window (F5): each move, the restart and the
# way to win stepped by ear are heard while the Play window holds the keyboard.
# Usage: orca_end_to_end.sh TRELLIN PROBE_RUN_SH
# Exits 77 (skipped) when the probe is not on this machine.
set -euo pipefail
trellin=$(realpath "$1")
probe=${2:-}
if [ -z "$probe" ] || [ ! -f "$probe" ]; then
    echo "SKIP: no orca-probe at '${probe}' (set TRELLIN_ORCA_PROBE when configuring)"
    exit 77
fi
work=$(mktemp -d)
watcher=
cleanup() {
    if [ -n "$watcher" ]; then kill "$watcher" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

free_display() {
    for n in $(seq 70 99); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then echo ":$n"; return; fi
    done
}

# Tab eight times from the palette reaches the field; Shift+Tab from it, Make level.
# KP_Enter is Orca's Where Am I: after the undo it must read the cell as it is now.
keys="Tab Tab Tab Tab Tab Tab Tab Tab space End shift+space ctrl+z KP_Enter Home shift+Right ctrl+c"
# Shift+Tab into the code box reads its last line, where the caret is; Up reads the one before.
# "7," typed at its start moves every number on: Down then reads the second line again.
keys="$keys Down ctrl+v shift+Tab space shift+Tab Up ctrl+Home 7 comma Down"
# The code box's menu, then the field again: up and down, its edges, a paste cut off there,
# its undo and redo.
keys="$keys shift+F10 Escape Tab Tab ctrl+End Up Right ctrl+Right Prior ctrl+v ctrl+z ctrl+y"
# X= and Y=, Save code's and Save's dialogs, then Open of a file that stops at a bad line
# (the field's unsaved work discarded first), and the error box closed with Return.
keys="$keys Tab Tab Tab Tab space Escape Tab space Escape Tab space alt+d b a d Return Return"

# STEP<TAB>SENTENCE: what Orca must say at that step, among what else it says there, with
# "speak full row" off and on ("STEP:false" only with it off). A sentence starting with "~" is
# a regular expression.
expected=$(cat <<'EXPECTED'
09:false	row 1 row header column 1 column header 0 пробел.
09	row 1, column 1.
10	5 кирпичи laid, column 1, row 1.
12	line of 5 кирпичи, columns 1 to 20, row 1.
13	undo: line of 5 кирпичи, columns 1 to 20, row 1, 19 cells.
14	0 пробел.
14	column 20 of 20 row 1 of 20.
16	2 by 1 selected, columns 1 to 2, row 1.
17	copied 2 by 1, columns 1 to 2, row 1.
18	row 2, column 2.
19	pasted 2 by 1, columns 2 to 3, row 2.
20	Make level push button.
21	~^level code made, [0-9]+ numbers\.$
22	~^line [0-9]+ of [0-9]+\.$
28	Undo.
31	~^row 2, column 2\.$
32	row 20, column 20.
33	row 19, column 20.
34	the field's edge, column 20, row 19.
35	the field's edge, column 20, row 19.
36	row 1, column 20.
37	pasted 1 by 1, column 20, row 1, 1 column left out.
38	undo: pasted 1 by 1, column 20, row 1, 1 column left out, 1 cell.
39	redo: pasted 1 by 1, column 20, row 1, 1 column left out, 1 cell.
41	20.
42	1.
44	~^saving the level code: folder .*, type text file \(\*\.txt\)\.?$
47	~^saving the level: folder .*, type Trellin file \(\*\.trq\)\.?$
56	2 cells laid from bad.trq before the error; undo takes them back.
EXPECTED
)

# The play run: from the field, a player at (20, 20) beside a ladder in column 19 whose top is
# rescue ladder up to row 1, a box at (18, 20); F5, then moves, R (restart) and the way to
# win stepped (N).
play_keys="Tab Tab Tab Tab Tab Tab Tab Tab ctrl+End 0 space Left 4 space Up space Up 7 space"
play_keys="$play_keys Prior shift+space ctrl+End Left Left 1 space"
play_keys="$play_keys F5 Left Up Down Left r n n Escape"
play_expected=$(cat <<'EXPECTED'
28	playing.
29	moved to column 19.
30	climbed to row 19.
31	climbed to row 20.
32	moved to column 18, took box 1 of 1, the rescue ladders are out.
33	restarted.
34	moved to column 19.
35	moved to column 18, took box 1 of 1, the rescue ladders are out.
36	play ended.
EXPECTED
)
# Steps at which the Play window holds the keyboard: its moves are heard from there.
play_steps="29 30 31 32 33 34 35"

failed=0
for fullrow in false true play; do
    run="$work/run-$fullrow"
    run_keys=$keys
    run_expected=$expected
    if [ "$fullrow" = play ]; then
        run_keys=$play_keys
        run_expected=$play_expected
    fi
    # The map Open reads, made in the editor's folder once the probe has made it: its third
    # line is no number.
    (while [ ! -d "$run/app" ]; do sleep 0.1; done
     printf '5\r\n5\r\n-6\r\nx\r\n' > "$run/app/bad.trq") &
    watcher=$!
    display=$(free_display)
    [ -n "$display" ] || { echo "FAIL: no free X display"; exit 1; }
    status=0
    # A busy machine opens a file dialog slowly: the quiet that ends a step is long enough
    # for what the step brings up to be heard within it.
    TRELLIN=$trellin PROBE_DISPLAY=$display PROBE_FULLROW=${fullrow/play/true} PROBE_WM=openbox \
        PROBE_QUIET=1.5 PROBE_MAX_WAIT=15 \
        PROBE_KEYS=$run_keys bash "$probe" "$run" >"$work/out-$fullrow" 2>&1 || status=$?
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    watcher=
    if [ "$status" -ne 0 ]; then
        echo "FAIL: the probe ended with $status (speak full row $fullrow)"
        cat "$work/out-$fullrow"
        exit 1
    fi
    said="$run/utterances.tsv"
    run_failed=0
    while IFS=$'\t' read -r step sentence; do
        if [[ "$step" == *:* ]]; then
            [ "${step#*:}" = "$fullrow" ] || continue
            step=${step%%:*}
        fi
        # Through the environment: awk would read escapes in a -v value.
        if WANT=$sentence awk -F'\t' -v s="$step" 'BEGIN { u = ENVIRON["WANT"] }
            $1 == s && ((substr(u, 1, 1) == "~" && $3 ~ substr(u, 2)) || $3 == u) { found = 1 }
            END { exit !found }' "$said"; then
            echo "PASS ($fullrow): step $step: $sentence"
        else
            echo "FAIL ($fullrow): step $step did not say: $sentence"
            run_failed=1
        fi
    done <<<"$run_expected"
    if [ "$fullrow" = play ]; then
        for step in $play_steps; do
            focus=$(awk -F'\t' -v s="$step" '$1 == s { print $8 }' "$run/steps.tsv")
            if [[ "$focus" == "role=dialog name='Play'"* ]]; then
                echo "PASS (play): step $step: the Play window holds the keyboard"
            else
                echo "FAIL (play): step $step: the keyboard is at: $focus"
                run_failed=1
            fi
        done
    fi
    # The field's words and the code box's lines: the session runs only.
    if [ "$fullrow" != play ]; then
        # A vertical move says its row and the cursor's cell in a few words, never the row's 20
        # names: every step that enters another row says at most 15 words of the cell (the key's
        # echo and, on entering, the table's name and size aside).
        for step in 09 18 31 32 33 36; do
            words=$(awk -F'\t' -v s="$step" '$1 == s &&
                $3 !~ /^((left|right) (shift|control)|tab|Field\.|table with 20 rows 20 columns)$/ {
                n += split($3, w, " ") } END { print n + 0 }' "$said")
            if [ "$words" -le 15 ]; then
                echo "PASS ($fullrow): step $step said $words words"
            else
                echo "FAIL ($fullrow): step $step said $words words"
                run_failed=1
            fi
        done
        # The code box's lines are read as whole numbers: each line spoken ends after a comma and
        # starts the text or follows a comma in it. The text is the box's as AT-SPI reports it.
        for step in 22 23 27; do
            code=$(awk -F'\t' -v s="$step" '$1 == s && match($0, /text=\x27[^\x27]*\x27/) {
                print substr($0, RSTART + 6, RLENGTH - 7) }' "$run/steps.tsv")
            line=$(awk -F'\t' -v s="$step" '$1 == s && $3 ~ /^[-0-9,]+$/ { print $3 }' "$said")
            if [ -n "$code" ] && [[ "$line" =~ ^(-?[0-9]+,)+$ ]] && [[ ",$code" == *",$line"* ]]; then
                echo "PASS ($fullrow): step $step: the code box's line $line"
            else
                echo "FAIL ($fullrow): step $step read the line '$line' of the code '$code'"
                run_failed=1
            fi
        done
    fi
    # The window's sentences come without Orca's role word, and a step speaks each once.
    notified=$(awk -F'\t' '$3 ~ /^notification / { print $1 FS $3 }' "$said")
    [ -z "$notified" ] || { echo "FAIL ($fullrow): role word spoken: $notified"; run_failed=1; }
    dupes=$(awk -F'\t' '$3 ~ /^(undo|redo|pasted|copied|line of|[0-9]+ cells laid|moved|climbed|restarted|play) / {
        n[$1 FS $3]++ } END { for (k in n) if (n[k] > 1) print k }' "$said")
    [ -z "$dupes" ] || { echo "FAIL ($fullrow): said twice: $dupes"; run_failed=1; }
    if [ "$run_failed" -ne 0 ]; then
        echo "--- what Orca said ($fullrow)"
        grep -v '^#' "$said" || true
        failed=1
    fi
done
exit "$failed"
