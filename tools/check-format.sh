#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a C++ source is not as clang-format (the repo's .clang-format) writes it.
# Other clang-format versions may lay code out differently; CI uses Debian 12's (14).
# Usage: check-format.sh; set CLANG_FORMAT to use another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tracked sources in a clone; in an unpacked source archive, which has no Git, every source
# outside the build folders.
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h'
    else
        find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
    fi
}
if ! sources | xargs -0 -r "${CLANG_FORMAT:-clang-format}" --dry-run -Werror
then
    echo "Sources above are not formatted; run clang-format -i on them." >&2
    exit 1
fi
