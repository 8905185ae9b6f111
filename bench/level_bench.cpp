#include <benchmark/benchmark.h>

#include <random>

#include "level/level_code.h"
#include "level/map_file.h"
#include "level/material.h"
#include "level/segment_list.h"

namespace trellin {
namespace {

// A full map of mixed materials: short runs of random palette codes over the field.
MapGrid mixedMap() {
    MapGrid g;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> position(0, kMaterialCount - 1);
    std::uniform_int_distribution<int> runLength(1, 4);
    int left = 0;
    std::int32_t code = 0;
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            if (left-- == 0) {
                code = materialAt(position(rng)).code;
                left = runLength(rng);
            }
            g.set(x, y, code);
        }
    }
    return g;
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
