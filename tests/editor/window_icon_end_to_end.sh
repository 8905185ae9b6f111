#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real editor in its own X server and reads the icon its window hands the window
# manager (_NET_WM_ICON): it must hold every size the program keeps, in order, each with the
# pixels drawn at build time.
# Usage: window_icon_end_to_end.sh path/to/trellin path/to/window-icon-folder
set -euo pipefail
trellin=$1
pixels=$(cd "$2" && pwd)
# Every size the build drew, smallest first: the folder holds one a size.
mapfile -t sizes < <(ls "$pixels" | sort -n)

source "$(dirname "$0")/x_session.sh"
[ "${#sizes[@]}" -gt 0 ] || fail "no icon sizes in $pixels"

cd "$work"
start_editor trellin
app_pid=$started_pid

# One number a line: width, height and width x height pixels as 0xAARRGGBB, for each size.
# xprop reads only a quarter megabyte of a property unless told more.
xprop -len 4000000 -id "$started_window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
    sed -n 's/^_NET_WM_ICON=//p' | tr -d ' ' | tr ',' '\n' >icon.txt
[ -s icon.txt ] || fail "the window has no icon"

expected=expected.txt
: >"$expected"
for size in "${sizes[@]}"; do
    file=$pixels/$size/program.argb32
    [ -f "$file" ] || fail "no pixels for size $size"
    printf '%s\n%s\n' "$size" "$size" >>"$expected"
    # The build keeps the pixels as this machine's 32-bit words, which X carries as they are;
    # the icon's pixels are opaque or fully transparent, so premultiplying changes none.
    od -An -v -tu4 "$file" | tr -s ' ' '\n' | sed '/^$/d' >>"$expected"
done

if ! cmp -s icon.txt "$expected"; then
    echo "sizes in the window's icon:" >&2
    awk 'BEGIN { i = 1 } NR == i { w = $1 } NR == i + 1 { print w "x" $1; i += 2 + w * $1 }' \
        icon.txt >&2
    fail "the window's icon is not the drawn picture at sizes ${sizes[*]}"
fi
echo "window icon: sizes ${sizes[*]}, pixel for pixel"
