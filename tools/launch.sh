#!/usr/bin/env bash
# Installs what is missing, builds Trellin in build/ and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh editor
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target trellin
exec ./build/editor/trellin
