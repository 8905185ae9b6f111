#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets in build-fuzz/ with clang and runs each for SECONDS (default
# 60), starting from the seed corpus in tests/corpus/<target>/. Any finding fails the run;
# its input is left in build-fuzz/artifacts/.
# Usage: fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRELLIN_WERROR=ON -DTRELLIN_FUZZ=ON -DTRELLIN_BUILD_EDITOR=OFF -DTRELLIN_BUILD_TESTS=OFF \
    -DTRELLIN_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)"

mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in map_reader level_code level_code_decode paste_text paste_record recovery_copy \
    map_reach; do
    # New inputs go to a scratch folder; the committed seeds stay as they are. The reach
    # check reads maps, so it starts from the map reader's seeds.
    seeds="tests/corpus/${target}"
    [ "$target" = map_reach ] && seeds="tests/corpus/map_reader"
    work="$(mktemp -d)"
    log="build-fuzz/${target}.log"
    echo "Fuzzing ${target} for ${seconds} s"
    if ! build-fuzz/fuzz/${target}_fuzz -max_total_time="${seconds}" -timeout=25 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/${target}-" \
        "$work" "$seeds" >"$log" 2>&1; then
        tail -n 60 "$log"
        rm -rf "$work"
        echo "fuzz target ${target} found a failure; see $log" >&2
        exit 1
    fi
    grep -E '^(Done|stat::)' "$log"
    rm -rf "$work"
done
