#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The packages as a packager makes them: cpack refuses a Debian package without manual pages;
# the source archive holds exactly the tracked files, whatever else lies in the tree, and the
# same bytes from any checkout; two Debian packages of one build are the same bytes, dated to
# the release or to SOURCE_DATE_EPOCH.
# Usage: check_packing.sh SOURCE_DIR BUILD_DIR VERSION [SANITIZED]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
version=$3
if [ "${4:-0}" = 1 ]; then
    echo "SKIP: a sanitizer build's packages are never shipped; the plain build checks them"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unset SOURCE_DATE_EPOCH
# Times below are read and written in UTC.
export TZ=UTC
name=trellin-$version
# The release time, from the changelog's newest entry, as the build reads it.
release=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$source_dir/desktop/changelog" | head -n1)" +%s)

# cpack -G DEB in a build folder configured without help2man stops and says what to do.
cmake -S "$source_dir" -B "$work/no-help2man" -DHELP2MAN= >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log" >&2
    fail "configuring without help2man"
}
status=0
(cd "$work/no-help2man" && cpack -G DEB -B "$work/no-help2man/out") >"$work/gate.log" 2>&1 ||
    status=$?
cat "$work/gate.log"
[ "$status" != 0 ] || fail "cpack -G DEB succeeded without help2man"
grep -q 'help2man' "$work/gate.log" && grep -q 'install-deps.sh package' "$work/gate.log" ||
    fail "cpack's failure does not say what is missing and what to run"
! compgen -G "$work/no-help2man/out/*.deb" >/dev/null || fail "a package was made all the same"
echo "PASS: without help2man cpack -G DEB stops and names install-deps.sh package"

# Every entry of an archive dated to $2, owned by 0/0 with no names, and the entries of each
# folder in name order ('/' first, so that a folder's files come before a longer name).
check_archive_form() {
    local listing
    listing=$(tar -tvz --numeric-owner --full-time -f "$1")
    awk -v when="$(date -u -d "@$2" '+%F %T')" '
        $2 != "0/0" { print "owner " $2 ": " $6; bad = 1 }
        $4 " " $5 != when { print "time " $4 " " $5 ": " $6; bad = 1 }
        END { exit bad }' <<<"$listing" || fail "$1: entries not owned by 0/0 or not dated $2"
    tar -tzf "$1" | tr / '\001' | LC_ALL=C sort -c || fail "$1: entries not in name order"
}
source_archive() {
    local build_dir=$1 out=$2
    (cd "$build_dir" && cpack --config CPackSourceConfig.cmake -B "$out") >"$out.log" 2>&1 || {
        cat "$out.log" >&2
        fail "cpack --config CPackSourceConfig.cmake in $build_dir"
    }
    [ -f "$out/$name.tar.gz" ] || fail "no $name.tar.gz in $out: $(ls "$out")"
}
# The files (not folders) of an archive, without the top folder.
archive_files() { tar -tzf "$1" | grep -v '/$' | sed "s,^$name/,," | LC_ALL=C sort; }

# This tree's own archive: when it is a git checkout, exactly the files git tracks and has.
source_archive "$build" "$work/seed"
seed=$work/seed/$name.tar.gz
check_archive_form "$seed" "$release"
if git -C "$source_dir" ls-files --error-unmatch CMakeLists.txt >/dev/null 2>&1; then
    # (A tracked file deleted from the tree is not packed.)
    LC_ALL=C comm -23 <(git -C "$source_dir" ls-files | LC_ALL=C sort) \
        <(git -C "$source_dir" ls-files --deleted | LC_ALL=C sort) >"$work/tracked"
    archive_files "$seed" >"$work/packed"
    diff "$work/tracked" "$work/packed" || fail "the archive of $source_dir is not its tracked files"
    echo "PASS: the archive of $source_dir holds its $(wc -l <"$work/tracked") tracked files"
fi

# A git checkout of those files, with a build folder inside that is not called build and
# stray files beside them: the archive is the same bytes as the first.
t1=$work/t1
mkdir "$t1"
tar -xzf "$seed" -C "$t1"
t1=$t1/$name
git -C "$t1" init -q
git -C "$t1" add -f -A
git -C "$t1" -c user.name=Test -c user.email=test@example.org commit -q -m sources
mkdir "$t1/obj" "$t1/level/scratch"
printf 'stray\n' >"$t1/stray.txt"
printf 'stray\n' >"$t1/level/scratch/notes.cpp"
printf 'stray\n' >"$t1/README.md.orig"
cmake -S "$t1" -B "$t1/obj" -DTRELLIN_BUILD_EDITOR=OFF >"$work/t1.log" 2>&1 ||
    { cat "$work/t1.log" >&2; fail "configuring $t1"; }
source_archive "$t1/obj" "$work/a1"
archive_files "$work/a1/$name.tar.gz" >"$work/a1.files"
git -C "$t1" ls-files | LC_ALL=C sort | diff - "$work/a1.files" ||
    fail "the archive of a tree with a build folder and stray files is not its tracked files"
cmp "$seed" "$work/a1/$name.tar.gz" || fail "the checkout's archive differs from the first"

# A clone made with another umask (group-writable files), packed from a build folder outside.
(umask 002 && git clone -q "$t1" "$work/t2")
cmake -S "$work/t2" -B "$work/b2" -DTRELLIN_BUILD_EDITOR=OFF >"$work/t2.log" 2>&1 ||
    { cat "$work/t2.log" >&2; fail "configuring the clone"; }
source_archive "$work/b2" "$work/a2"
cmp "$seed" "$work/a2/$name.tar.gz" || fail "a clone made with umask 002 packs other bytes"

# An unpacked archive, no git checkout, with its build folder inside: it packs into itself.
t3=$work/t3
mkdir "$t3"
tar -xzf "$seed" -C "$t3"
t3=$t3/$name
cmake -S "$t3" -B "$t3/objects" -DTRELLIN_BUILD_EDITOR=OFF >"$work/t3.log" 2>&1 ||
    { cat "$work/t3.log" >&2; fail "configuring the unpacked archive"; }
source_archive "$t3/objects" "$work/a3"
grep -q 'no git checkout' "$work/a3.log" || fail "packing a tree that is no checkout says nothing"
cmp "$seed" "$work/a3/$name.tar.gz" || fail "the unpacked archive packs other bytes"
echo "PASS: the source archive is the same bytes from this tree, a checkout with strays, a clone and an unpacked copy"

# Two Debian packages of the same build, made in different seconds and with different umasks,
# SOURCE_DATE_EPOCH unset: the same bytes, every member dated to the release. A third with
# SOURCE_DATE_EPOCH set dates everything to it.
deb_package() {
    local out=$1
    shift
    (cd "$build" && env "$@" cpack -G DEB -B "$out") >"$out.log" 2>&1 || {
        cat "$out.log" >&2
        fail "cpack -G DEB into $out"
    }
    deb=$(echo "$out"/*.deb)
    [ -f "$deb" ] || fail "no package in $out"
}
check_deb_dates() {
    local when listing
    when=$(date -u -d "@$2" '+%F %T')
    [ -z "$(ar tv "$1" | grep -v " $(date -u -d "@$2" '+%b %e %H:%M %Y') ")" ] ||
        fail "$1: ar members not dated $when: $(ar tv "$1")"
    for part in --ctrl-tarfile --fsys-tarfile; do
        listing=$(dpkg-deb "$part" "$1" | tar -tv --full-time)
        awk -v when="$when" '$4 " " $5 != when { print; bad = 1 } END { exit bad }' <<<"$listing" ||
            fail "$1: $part entries not dated $when"
    done
}
started=$(date +%s)
deb_package "$work/d1" -u SOURCE_DATE_EPOCH
deb1=$deb
while [ "$(date +%s)" = "$started" ]; do sleep 0.1; done
(umask 002 && deb_package "$work/d2" -u SOURCE_DATE_EPOCH)
deb2=$(echo "$work"/d2/*.deb)
cmp "$deb1" "$deb2" || fail "two packages of the same build differ"
check_deb_dates "$deb1" "$release"
deb_package "$work/d3" SOURCE_DATE_EPOCH=1700000000
check_deb_dates "$deb" 1700000000
# Every compressed file in it carries no name and no time.
mkdir "$work/unpacked"
dpkg-deb -x "$deb1" "$work/unpacked"
while IFS= read -r -d '' gz; do
    header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
    [ "${header:0:6}" = 1f8b08 ] || fail "$gz is no gzip file"
    (((0x${header:6:2} & 0x08) == 0)) || fail "$gz carries its file name"
    [ "${header:8:8}" = 00000000 ] || fail "$gz carries a time"
done < <(find "$work/unpacked" -name '*.gz' -print0)
echo "PASS: two packages of one build are the same bytes, dated to the release or SOURCE_DATE_EPOCH"
