#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Trellin in build/ and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh editor
# Tests and benchmarks need packages that only the test set installs.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRELLIN_BUILD_TESTS=OFF -DTRELLIN_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target trellin
exec ./build/editor/trellin
