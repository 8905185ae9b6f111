#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real editor, started with every signal at its default action, sets up what its saves
# rely on: SIGXFSZ ignored (a size limit fails the write instead of killing the window),
# SIGINT, SIGTERM, SIGHUP and SIGQUIT caught (the handler removes a save's temporary file),
# and then ended by SIGTERM as usual, status 143. A signal ignored at start (nohup) stays
# ignored. What the handlers and the ignored SIGXFSZ do to a save is tested on the library
# through the same set-up call (SaveFileSafely.SaveCases, SaveSignals).
# Usage: signal_setup.sh path/to/trellin
set -euo pipefail
trellin=$1
export QT_QPA_PLATFORM=offscreen
# Recovery copies of this run stay in its own folder.
XDG_STATE_HOME=$(mktemp -d)
export XDG_STATE_HOME

pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true; rm -rf "$XDG_STATE_HOME"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Bit `signal` of the mask `field` (SigCgt: caught, SigIgn: ignored) of process `pid`.
has_bit() {
    local mask
    mask=$(awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status")
    (( (16#$mask >> ($3 - 1)) & 1 ))
}

# Starts the editor, waits until it caught SIGTERM (its set-up ran), then checks the masks.
check() {
    local ignored_at_start=$1 caught=$2 ignored=$3
    env --default-signal ${ignored_at_start:+--ignore-signal=$ignored_at_start} "$trellin" &
    pid=$!
    local s
    for _ in $(seq 300); do
        has_bit "$pid" SigCgt 15 && break
        sleep 0.1
    done
    for s in $caught; do has_bit "$pid" SigCgt "$s" || fail "signal $s not caught"; done
    for s in $ignored; do has_bit "$pid" SigIgn "$s" || fail "signal $s not ignored"; done
    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" = 143 ] || fail "SIGTERM gave status $status, expected 143"
}

check "" "1 2 3 15" "25"
check HUP "2 3 15" "1 25"
echo "PASS: the editor ignores SIGXFSZ, catches SIGINT, SIGTERM, SIGHUP, SIGQUIT, ends by SIGTERM"
