#!/usr/bin/env bash
# Installs what is missing, builds Trellin in build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELLIN_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
