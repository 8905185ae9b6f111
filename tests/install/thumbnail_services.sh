#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The thumbnail of a map made by the desktops' own thumbnail services from an installed
# Trellin, compared pixel for pixel with what trellin-convert draws: tumbler asked over D-Bus
# on a private session bus, and GNOME's thumbnail factory, which runs the thumbnailer in its
# sandbox. Nothing is installed on the machine itself: tumbler finds a temporary prefix
# through XDG_DATA_DIRS; GNOME's sandbox shows the thumbnailer /usr only, so for it Trellin
# goes into /usr/local inside a private mount namespace (root only: skipped, saying why,
# when that or the sandbox cannot be had).
# Usage: thumbnail_services.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
map_type=application/x-trellin-map
size=128  # the "normal" thumbnail size of both services

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each service writes its cache and settings into the temporary folder only.
export HOME=$work/home XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export XDG_DATA_HOME=$work/data-home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# A map with the player, bricks, a ladder and concrete, in a folder of its own.
mkdir "$work/maps"
map=$work/maps/level.trq
for y in $(seq 21); do
    for x in $(seq 21); do
        if [ "$x" = 21 ] || [ "$y" = 21 ]; then v=0
        elif [ "$x" = 3 ] && [ "$y" = 3 ]; then v=-6
        elif [ "$y" = 20 ]; then v=6
        elif [ "$x" = 10 ]; then v=2
        elif [ $(((x + y) % 5)) = 0 ]; then v=5
        else v=0; fi
        printf '%s\r\n' "$v"
    done
done >"$map"
"$build/convert/trellin-convert" render --size "$size" -o "$work/expected.png" "$map"

# Fails unless picture $2 has the size and every pixel of $1.
same_picture() {
    [ "$(identify -format '%wx%h' "$2")" = "${size}x$size" ] ||
        fail "$3 made a $(identify -format '%wx%h' "$2") thumbnail, not ${size}x$size"
    differing=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$3's thumbnail differs from trellin-convert's in $differing pixels"
}

# tumbler, started by the session bus when the request comes, as on a desktop.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1
XDG_DATA_DIRS=$prefix/share:/usr/share PATH=$prefix/bin:$PATH \
    dbus-run-session -- /usr/bin/python3 "$here/ask_thumbnailer.py" tumbler "$map" "$map_type" \
    "$work/tumbler.png" || fail "tumbler over D-Bus"
same_picture "$work/expected.png" "$work/tumbler.png" tumbler
echo "PASS: tumbler, asked over D-Bus, made the map's ${size}x$size thumbnail"

# GNOME's thumbnail factory, in /usr/local of a private mount namespace.
skip=
if [ "${2:-0}" = 1 ]; then
    skip="a sanitizer build's programs are not what a package ships"
elif [ "$(id -u)" != 0 ]; then
    skip="GNOME's sandbox sees /usr only, and only root may mount a private /usr/local"
elif ! unshare --mount true 2>"$work/unshare.log"; then
    skip="no private mount namespace: $(cat "$work/unshare.log")"
elif ! bwrap --ro-bind / / --unshare-all true 2>"$work/bwrap.log"; then
    skip="GNOME's sandbox (bwrap) cannot run here: $(cat "$work/bwrap.log")"
fi
if [ -n "$skip" ]; then
    echo "SKIP: GNOME's thumbnail factory: $skip"
    exit 0
fi
unshare --mount --propagation private bash -euo pipefail -c '
    mount -t tmpfs trellin-test /usr/local
    cmake --install "$1" --prefix /usr/local >/dev/null
    update-mime-database /usr/local/share/mime >/dev/null 2>&1
    XDG_DATA_DIRS=/usr/local/share:/usr/share /usr/bin/python3 "$2" gnome "$3" "$4" "$5"
' gnome "$build" "$here/ask_thumbnailer.py" "$map" "$map_type" "$work/gnome.png" ||
    fail "GNOME's thumbnail factory"
same_picture "$work/expected.png" "$work/gnome.png" "GNOME's thumbnail factory"
echo "PASS: GNOME's thumbnail factory, thumbnailer in its sandbox, made the map's thumbnail"
