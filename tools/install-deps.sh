#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Trellin needs that are not installed yet.
# Usage: install-deps.sh editor|package|test
set -euo pipefail

# The editor's window font is DejaVu Sans Condensed (fonts-dejavu-extra).
common=(build-essential cmake pkg-config qt6-base-dev libgl-dev libpng-dev zlib1g-dev fonts-dejavu-core fonts-dejavu-extra)
# What `cpack -G DEB` needs besides: the manual pages, and the libraries' packages for Depends.
package=(help2man file dpkg-dev)
case "${1:-}" in
    editor) wanted=("${common[@]}") ;;
    package) wanted=("${common[@]}" "${package[@]}") ;;
    test) wanted=("${common[@]}" "${package[@]}" libgtest-dev libbenchmark-dev xvfb xdotool xclip x11-utils imagemagick python3
                  libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev clang libclang-rt-14-dev clang-format
                  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin
                  dpkg-dev help2man lintian binutils python3 git
                  tumbler dbus dbus-daemon python3-gi gir1.2-gnomedesktop-3.0 bubblewrap
                  gir1.2-atspi-2.0 at-spi2-core orca speech-dispatcher) ;;
    *) echo "usage: $0 editor|package|test" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
