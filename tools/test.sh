#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, checks the formatting, builds Trellin in build/ and runs every
# test, then does the same in build-asan/ with sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh test
# Formatting first: it takes a second, and a build takes minutes.
bash tools/check-format.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELLIN_WERROR=ON \
    -DTRELLIN_BUILD_TESTS=ON -DTRELLIN_BUILD_BENCH=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRELLIN_WERROR=ON \
    -DTRELLIN_SANITIZE=ON -DTRELLIN_BUILD_TESTS=ON -DTRELLIN_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
