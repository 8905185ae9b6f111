#!/usr/bin/env bash
# Fails when a tracked C++ source is not as clang-format (the repo's .clang-format) writes it.
# Other clang-format versions may lay code out differently; CI uses Debian 12's (14).
# Usage: check-format.sh; set CLANG_FORMAT to use another binary.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -r "${CLANG_FORMAT:-clang-format}" --dry-run -Werror
then
    echo "Sources above are not formatted; run clang-format -i on them." >&2
    exit 1
fi
