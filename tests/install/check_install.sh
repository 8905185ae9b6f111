#!/usr/bin/env bash
# Installs Trellin into a temporary prefix and checks what a desktop gets from it: the tree,
# the desktop entry and metainfo as the validators read them, the map files' MIME type once
# registered, the thumbnailer's command, the manual pages, and the Debian package that cpack
# makes. Nothing is installed on the machine itself.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
app_id=io.github.trellin.Trellin
map_type=application/x-trellin-map

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log" >&2
    fail "cmake --install"
}

# The tree.
share=$prefix/share
expected=(
    bin/trellin bin/trellin-convert
    "share/applications/$app_id.desktop"
    "share/mime/packages/$app_id.xml"
    "share/thumbnailers/$app_id.thumbnailer"
    "share/metainfo/$app_id.metainfo.xml"
    share/man/man1/trellin.1 share/man/man1/trellin-convert.1
    share/doc/trellin/README.md share/doc/trellin/docs/screenshot.png
    share/doc/trellin/docs/performance.md share/doc/trellin/docs/reliability.md
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$app_id.png"
               "share/icons/hicolor/${size}x$size/mimetypes/application-x-trellin-map.png")
done
for file in "${expected[@]}"; do
    [ -f "$prefix/$file" ] || fail "$file not installed"
done
for program in trellin trellin-convert; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program not executable"
done
for icon in "$share"/icons/hicolor/*/*/*.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    [ "$(identify -format '%wx%h' "$icon")" = "$size" ] || fail "$icon is not $size"
    # Drawn from the tiles: both black and white, nothing else.
    colours=$(convert "$icon" -alpha off -unique-colors txt:- | tail -n +2 | awk '{print $3}' |
              sort | tr '\n' ' ')
    [ "$colours" = "#000000 #FFFFFF " ] || fail "$icon has colours $colours"
done
echo "PASS: the installed tree holds ${#expected[@]} files and every icon at its size"

# The programs' command lines work with no display at all.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
[ "$("$prefix/bin/trellin" --version)" = "trellin $version" ] || fail "trellin --version"
"$prefix/bin/trellin" --help >"$work/help" || fail "trellin --help failed"
grep -q '^Usage: trellin \[OPTION\]... \[MAP\]$' "$work/help" || fail "trellin --help: no usage"
status=0
"$prefix/bin/trellin" --no-such-option >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option gave status $status, not 2"
[ ! -s "$work/out" ] && grep -q '^Usage: trellin' "$work/err" || fail "unknown option: no usage"
echo "PASS: trellin --version, --help and a bad option without a display"

# The manual pages carry the programs' own help.
grep -q '^\.TH TRELLIN "1"' "$share/man/man1/trellin.1" || fail "trellin.1 has no title"
grep -q 'left button' "$share/man/man1/trellin.1" || fail "trellin.1 lacks the pointer"
grep -q '^\.TH TRELLIN-CONVERT "1"' "$share/man/man1/trellin-convert.1" ||
    fail "trellin-convert.1 has no title"
man -l "$share/man/man1/trellin.1" >/dev/null 2>&1 || true  # man may be absent; not required
echo "PASS: manual pages"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=trellin %f' "$share/applications/$app_id.desktop" || fail "Exec line"
grep -qx "MimeType=$map_type;" "$share/applications/$app_id.desktop" || fail "MimeType line"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli"
grep -q "<release version=\"$version\"" "$share/metainfo/$app_id.metainfo.xml" ||
    fail "metainfo release is not $version"
echo "PASS: desktop entry and metainfo validate"

# The MIME type, registered in a private data folder only. xdg-mime is told the desktop so
# that it asks gio, which reads the shared MIME database, whatever desktop runs the test.
map=$work/some.trq
printf '0\r\n%.0s' $(seq 441) >"$map"
query() {
    env -u XDG_DATA_HOME XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=GNOME "$@" \
        xdg-mime query filetype "$map"
}
before=$(query)
[ "$before" != "$map_type" ] || fail "the map type is known before registering it"
data=$work/data
mkdir -p "$data/mime/packages"
cp "$share/mime/packages/$app_id.xml" "$data/mime/packages/"
update-mime-database "$data/mime" >"$work/update-mime.log" 2>&1
after=$(query XDG_DATA_HOME="$data")
[ "$after" = "$map_type" ] || fail "xdg-mime names $after, not $map_type"
grep -q "^$map_type text/plain$" "$data/mime/subclasses" || fail "not a sub-class of text/plain"
echo "PASS: some.trq is $before before and $after after registering"

# The thumbnailer's command, placeholders filled in as a file manager fills them.
exec_line=$(sed -n 's/^Exec=//p' "$share/thumbnailers/$app_id.thumbnailer")
try_exec=$(sed -n 's/^TryExec=//p' "$share/thumbnailers/$app_id.thumbnailer")
[ -x "$prefix/bin/$try_exec" ] || fail "TryExec=$try_exec is not installed"
grep -qx "MimeType=$map_type;" "$share/thumbnailers/$app_id.thumbnailer" || fail "thumbnailer type"
{ printf '%s\r\n' 5 5 -6; printf '0\r\n%.0s' $(seq 438); } >"$map"
size=128
thumbnail=$work/thumb.png
command=${exec_line//%s/$size}
command=${command//%i/$map}
command=${command//%o/$thumbnail}
# The words of the line are split as a file manager splits them; no path here has blanks.
read -r -a words <<<"$command"
PATH=$prefix/bin:$PATH "${words[@]}" || fail "the thumbnailer's command '$command' failed"
[ "$(identify -format '%wx%h' "$thumbnail")" = "${size}x$size" ] ||
    fail "the thumbnail is $(identify -format '%wx%h' "$thumbnail"), not ${size}x$size"
[ "$(convert "$thumbnail" -format '%k' info:)" -gt 1 ] || fail "the thumbnail is blank"
echo "PASS: the thumbnailer's command made a ${size}x$size picture of the map"

# The Debian package, made in the temporary folder; its listing and its control fields.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack"
}
deb=$work/package/trellin_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/package")"
dpkg-deb -c "$deb" | tee "$work/contents"
dpkg-deb -I "$deb" | tee "$work/info"
for file in "${expected[@]}"; do
    grep -q " \./usr/$file\$" "$work/contents" || fail "the package lacks /usr/$file"
done
[ "$(dpkg-deb -f "$deb" Package)" = trellin ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6* ]] || fail "Depends names no Qt 6 library: $depends"
[[ "$depends" =~ (^|[ ,])libc6 ]] || fail "Depends names no libc6: $depends"
echo "PASS: $(basename "$deb") holds the installed files and depends on $depends"
