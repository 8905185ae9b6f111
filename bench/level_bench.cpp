#include <benchmark/benchmark.h>

#include <random>

#include "level/level_code.h"
#include "level/map_file.h"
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

void BM_MapFileText(benchmark::State& state) {
    const MapGrid g = mixedMap();
    for (auto _ : state) benchmark::DoNotOptimize(mapFileText(g));
}
BENCHMARK(BM_MapFileText);

void BM_ReadMapText(benchmark::State& state) {
    const std::string text = mapFileText(mixedMap());
    MapGrid g;
    for (auto _ : state) {
        readMapText(text, g);
        benchmark::DoNotOptimize(g);
    }
}
BENCHMARK(BM_ReadMapText);

}  // namespace
}  // namespace trellin
