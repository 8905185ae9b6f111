#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs Trellin into a temporary prefix and checks what a desktop gets from it: the tree,
# the icons on light and dark panels, the desktop entry and metainfo as the validators read
# them, the window's class against the entry, the map files' MIME type once registered, the
# thumbnailer's command as a thumbnail service runs it, the manual pages, and the Debian
# package that cpack makes, as lintian sees it. Nothing is installed on the machine itself.
# Usage: check_install.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
# 1 for a sanitizer build, whose programs are never what a package ships.
sanitized=${3:-0}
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
    share/man/man1/trellin.1.gz share/man/man1/trellin-convert.1.gz
    share/doc/trellin/copyright share/doc/trellin/changelog.gz
    share/doc/trellin/README.md share/doc/trellin/docs/screenshot.png
    share/doc/trellin/docs/selection.png
    share/doc/trellin/docs/performance.md share/doc/trellin/docs/reliability.md
    share/doc/trellin/docs/architecture.md share/doc/trellin/docs/reachability.md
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
    # Drawn from the tiles on a see-through square: opaque black, opaque white and clear.
    colours=$(convert "$icon" -unique-colors txt:- | tail -n +2 | awk '{print $3}' |
              sed 's/^\(#......\)FF$/\1/' | sort | tr '\n' ' ')
    [ "$colours" = "#000000 #00000000 #FFFFFF " ] || fail "$icon has colours $colours"
    [ "$(convert "$icon" -format '%[fx:p{0,0}.a]' info:)" = 0 ] || fail "$icon: opaque corner"
    # On a black and on a white panel alike a good part of the icon differs from the panel.
    for panel in black white; do
        white=$(convert "$icon" -background "$panel" -flatten -colorspace gray \
                -format '%[fx:mean]' info:)
        differs=$(awk -v w="$white" -v p="$panel" 'BEGIN { print p == "black" ? w : 1 - w }')
        awk -v d="$differs" 'BEGIN { exit !(d >= 0.2 && d <= 0.8) }' ||
            fail "$icon on $panel: $differs of it differs from the panel"
    done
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

# The manual pages carry the programs' own help and the sections a reader looks for.
for program in trellin trellin-convert; do
    page=$work/$program.1
    gzip -dc "$share/man/man1/$program.1.gz" >"$page" || fail "$program.1.gz is no gzip file"
    title=$(echo "$program" | tr a-z A-Z)
    grep -q "^\.TH $title \"1\"" "$page" || fail "$program.1 has no title"
    for section in 'EXIT STATUS' EXAMPLES FILES 'SEE ALSO'; do
        [ "$section" = FILES ] && [ "$program" = trellin-convert ] && continue
        grep -Eq "^\.SH \"?$section\"?\$" "$page" || fail "$program.1 has no $section"
    done
done
# The page as man shows it in a UTF-8 terminal: the Cyrillic of the help and the extra
# sections as it is, each entry of --help with its own tag, and the sections on the code box,
# unsaved work, the recovery folder and the environment.
# Neither justified nor hyphenated: a phrase keeps single spaces wherever the line ends.
LC_ALL=C.UTF-8 MANWIDTH=100 man --nj --nh -l "$share/man/man1/trellin.1.gz" 2>"$work/man.err" |
    col -b >"$work/trellin.txt"
[ ! -s "$work/man.err" ] || fail "man trellin: $(cat "$work/man.err")"
grep -q '"5 кирпичи, column 3, row 5"' "$work/trellin.txt" || fail "trellin.1 lost its Cyrillic"
! grep -q '??' "$work/trellin.txt" || fail "trellin.1 has question marks for letters"
tags=0
while IFS= read -r tag; do
    pattern=$(sed 's/[][\.*^$]/\\&/g' <<<"$tag")
    grep -q "^       $pattern\( \|\$\)" "$work/trellin.txt" ||
        fail "trellin.1: the entry '$tag' of --help is not an entry of its own"
    tags=$((tags + 1))
done < <(perl -ne 'print "$1\n" if /^  (\S.*?)  +\S/' "$work/help")
[ "$tags" -gt 20 ] || fail "only $tags entries read from --help"
for text in '^LEVEL CODE BOX$' 'Lay this level code on the field' '^UNSAVED WORK$' \
    '^ENVIRONMENT$' '^       XDG_STATE_HOME$' \
    '^       \$XDG_STATE_HOME/trellin/recovery/$' 'Restore (Enter, Alt+R)' 'Later (Escape, Alt+L)'; do
    grep -q "$text" "$work/trellin.txt" || fail "trellin.1 lacks $text"
done
grep -q 'asks "Trellin was closed without saving. Restore the unsaved$' "$work/trellin.1" ||
    fail "trellin.1 lacks the restore question"
# Dated to the release, not to the day it was built.
release=$(sed -n 's/^ -- .*>  //p' "$(dirname "$0")/../../desktop/changelog" | head -n1)
month=$(LC_ALL=C date -u -d "$release" '+%B %Y')
grep -q "^\.TH TRELLIN \"1\" \"$month\"" "$work/trellin.1" || fail "trellin.1 is not dated $month"
grep -q 'left button' "$work/trellin.1" || fail "trellin.1 lacks the pointer"
grep -q '441 lines' "$work/trellin.1" || fail "trellin.1 does not say a map holds 441 lines"
! grep -q '22 \\(mu 22' "$work/trellin.1" || fail "trellin.1 still speaks of 22 x 22 cells"
examples=$(sed -n '/^\.SH EXAMPLES/,/^\.SH/p' "$work/trellin-convert.1")
for use in level segments render decode check 'render \-\-size %s \-\-in\-place \-o %o %i'; do
    grep -Fq ".B trellin\\-convert $use" <<<"$examples" || fail "trellin-convert.1: no example of $use"
done
echo "PASS: manual pages"

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=trellin %f' "$share/applications/$app_id.desktop" || fail "Exec line"
grep -qx "MimeType=$map_type;" "$share/applications/$app_id.desktop" || fail "MimeType line"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli"
metainfo=$share/metainfo/$app_id.metainfo.xml
for element in "<release version=\"$version\" date=\"[0-9-]*\"" '<project_license>MIT<' \
    '<metadata_license>CC0-1.0<' '<developer_name>[^<]' '<content_rating type="oars-1.1"'; do
    grep -q "$element" "$metainfo" || fail "the metainfo lacks $element"
done
echo "PASS: desktop entry and metainfo validate"

# The window's class is what the desktop entry names, so that a dock ties the window to it.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$share/applications/$app_id.desktop")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
source "$(dirname "$0")/../editor/x_server.sh"
xvfb_pid=
trap 'kill ${xvfb_pid:+"$xvfb_pid"} ${app_pid:+"$app_pid"} 2>/dev/null || true; rm -rf "$work"' EXIT
start_x_server "$work" 800x600x24 || fail "Xvfb did not start"
XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb "$prefix/bin/trellin" 2>"$work/trellin.log" &
app_pid=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Trellin$' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the installed trellin showed no window"
classes=$(xprop -id "$window" WM_CLASS)
kill "$app_pid" "$xvfb_pid"
wait "$app_pid" "$xvfb_pid" 2>/dev/null || true
unset DISPLAY
# WM_CLASS(STRING) = "instance", "class"
[[ "$classes" == *", \"$wm_class\"" ]] || fail "window $classes, desktop entry StartupWMClass=$wm_class"
echo "PASS: the window's $classes matches StartupWMClass=$wm_class"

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
# As tumbler does: the output file exists before the command runs, and the service reads the
# picture through the descriptor it holds, not by the name.
: >"$thumbnail"
exec {held}<"$thumbnail"
# The words of the line are split as a file manager splits them; no path here has blanks.
read -r -a words <<<"$command"
PATH=$prefix/bin:$PATH "${words[@]}" || fail "the thumbnailer's command '$command' failed"
cat <&"$held" >"$work/read-through.png"
exec {held}<&-
[ -s "$work/read-through.png" ] || fail "the held descriptor reads an empty thumbnail"
cmp -s "$work/read-through.png" "$thumbnail" || fail "the held descriptor reads other bytes"
[ "$(identify -format '%wx%h' "$work/read-through.png")" = "${size}x$size" ] ||
    fail "the thumbnail is $(identify -format '%wx%h' "$work/read-through.png"), not ${size}x$size"
[ "$(convert "$work/read-through.png" -format '%k' info:)" -gt 1 ] || fail "the thumbnail is blank"
echo "PASS: the thumbnailer's command wrote a ${size}x$size picture into the held output file"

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
# The window's font, which no library asks for.
[[ "$depends" =~ (^|[ ,])fonts-dejavu-extra($|,) ]] || fail "Depends lacks fonts-dejavu-extra: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = devel ] || fail "Section is not devel, as Development"
grep -qx 'Categories=Development;' "$share/applications/$app_id.desktop" ||
    fail "the desktop entry's categories changed; the Section must follow them"
echo "PASS: $(basename "$deb") holds the installed files and depends on $depends"

if [ "$sanitized" = 1 ]; then
    echo "SKIP: hardening flags and lintian: a sanitizer build is not a package to ship"
    exit 0
fi

# The programs in the package are built with the hardening flags: read-only relocations bound
# at start, position independent, stack protection, and fortified C library calls where the
# compiler knows a buffer's size (in the editor it never does: Qt's containers do the copies).
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
# (Each listing is read whole first: grep -q stopping early would fail the pipe.)
for program in trellin trellin-convert; do
    binary=$work/unpacked/usr/bin/$program
    grep -q GNU_RELRO <<<"$(readelf -lW "$binary")" || fail "$program: no RELRO"
    grep -q 'FLAGS.*BIND_NOW' <<<"$(readelf -dW "$binary")" || fail "$program: not bound now"
    grep -q 'DYN (' <<<"$(readelf -hW "$binary")" || fail "$program: not position independent"
    grep -q ' __stack_chk_fail@' <<<"$(readelf -sW --dyn-syms "$binary")" ||
        fail "$program: no stack protector"
done
grep -Eq ' __(snprintf|memcpy|read|fprintf)_chk@' \
    <<<"$(readelf -sW --dyn-syms "$work/unpacked/usr/bin/trellin-convert")" ||
    fail "trellin-convert: not fortified"
echo "PASS: both programs have RELRO, BIND_NOW, PIE and a stack protector; trellin-convert fortified calls"

# lintian over the package: no error and no warning (information and pedantic notes are
# printed, not counted).
# Status 2 is a finding; any other failure is lintian's own, and no verdict.
status=0
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
if [ "$status" = 2 ] || grep -E '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings on $(basename "$deb")"
fi
[ "$status" = 0 ] || fail "lintian itself failed (status $status) on $(basename "$deb")"
echo "PASS: lintian reports no error and no warning"
