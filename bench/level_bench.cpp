#include <benchmark/benchmark.h>

#include <random>

#include "level/level_code.h"
#include "level/map_format.h"
#include "level/material.h"
#include "level/segment_list.h"
#include "tests/support/random_map.h"

namespace trellin {
namespace {

// A full map of mixed materials: short runs of random palette codes over the field.
MapGrid mixedMap() {
    std::mt19937 rng(7);
    return randomMaterialMap(rng, 4);
}

void BM_LevelCode(benchmark::State& state) {
    const MapGrid g = mixedMap();
    for (auto _ : state) benchmark::DoNotOptimize(levelCode(g));
}
BENCHMARK(BM_LevelCode);

void BM_SegmentList(benchmark::State& state) {
    const MapGrid g = mixedMap();
    for (auto _ : state) benchmark::DoNotOptimize(segmentList(g));
}
BENCHMARK(BM_SegmentList);

void BM_FormatMap(benchmark::State& state) {
    const MapGrid g = mixedMap();
    for (auto _ : state) benchmark::DoNotOptimize(formatMap(g));
}
BENCHMARK(BM_FormatMap);

void BM_ParseMap(benchmark::State& state) {
    const std::string text = formatMap(mixedMap());
    MapGrid g;
    for (auto _ : state) {
        parseMap(text, g);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_ParseMap);

}  // namespace
}  // namespace trellin
