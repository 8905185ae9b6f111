// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <random>

#include "level/checks/reach.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/formats/segment_list.h"
#include "level/grid/material.h"
#include "level/play/play.h"
#include "level/play/route.h"
#include "level/recovery/recovery_writer.h"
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

// The reach check's hardest map found among floors of bricks cut by ladders, ropes and
// traps, rooms of boxes over bricks and random mixes: boxes and ladders in a checkerboard.
// Every cell is a node with up to four moves, 200 boxes fall into one component, and each
// bound searches it several times.
MapGrid reachWorstMap() {
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) g.set(x, y, (x + y) % 2 ? -2 : 2);
    }
    g.set(1, 20, -6);
    return g;
}

void BM_CheckReach(benchmark::State& state) {
    const MapGrid g = reachWorstMap();
    for (auto _ : state) benchmark::DoNotOptimize(checkReach(g));
}
BENCHMARK(BM_CheckReach)->Unit(benchmark::kMicrosecond);

// The checkerboard with an enemy beside the start: no walk without digging gets past it, so
// all three graphs are searched, and each of the 200 boxes names the enemy on its way.
void BM_CheckReachPastEnemy(benchmark::State& state) {
    MapGrid g = reachWorstMap();
    g.set(2, 20, -5);
    for (auto _ : state) benchmark::DoNotOptimize(checkReach(g));
}
BENCHMARK(BM_CheckReachPastEnemy)->Unit(benchmark::kMicrosecond);

// The most digging found: a field of bricks under an open row 1, a box at the bottom. Every
// brick but row 20's is dug, one row opening the next, over a graph that grows to the whole
// field.
MapGrid reachDiggingMap() {
    MapGrid g;
    for (int y = 2; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) g.set(x, y, 5);
    }
    g.set(1, 1, -6);
    g.set(20, 20, -2);
    return g;
}

void BM_CheckReachDigging(benchmark::State& state) {
    const MapGrid g = reachDiggingMap();
    for (auto _ : state) benchmark::DoNotOptimize(checkReach(g));
}
BENCHMARK(BM_CheckReachDigging)->Unit(benchmark::kMicrosecond);

// A winding walk: floors of boxes under concrete, joined by ladders at alternate ends, the
// player at the bottom's far end. Every box lies on the one path, so
// the route passes them all, each leg a breadth-first search along the floor.
MapGrid windingMap() {
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) g.set(x, y, y % 2 ? 6 : -2);
    }
    for (int y = 2; y <= 20; y += 2) {
        const int end = y % 4 ? 20 : 1;
        g.set(end, y, 2);
        g.set(end, y - 1, 2);
    }
    g.set(20, 20, -6);
    return g;
}

// winningRoute() of the hardest maps found: the checkerboard of boxes and ladders (199 boxes
// in one component, the route's legs each a search over it) and the winding walk.
void BM_WinningRoute(benchmark::State& state) {
    const MapGrid g = state.range(0) == 0 ? reachWorstMap() : windingMap();
    state.SetLabel(state.range(0) == 0 ? "checkerboard" : "winding");
    if (!winningRoute(g)) return state.SkipWithError("no route");
    for (auto _ : state) benchmark::DoNotOptimize(winningRoute(g));
}
BENCHMARK(BM_WinningRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One move of the engine: left and right along a floor, and the longest move, a fall down
// the whole field past 18 boxes (with the copy of the play it starts from).
void BM_PlayStep(benchmark::State& state) {
    MapGrid g;
    for (int x = 1; x <= 20; ++x) g.set(x, 20, 6);
    g.set(10, 19, -6);
    g.set(20, 1, -2);
    Play play(g);
    Move next = Move::Left;
    for (auto _ : state) {
        benchmark::DoNotOptimize(play.step(next));
        next = next == Move::Left ? Move::Right : Move::Left;
    }
}
BENCHMARK(BM_PlayStep);

void BM_PlayLongFall(benchmark::State& state) {
    MapGrid g;
    g.set(1, 1, -6);
    g.set(1, 2, 6);
    for (int y = 2; y <= 19; ++y) g.set(2, y, -2);
    const Play start(g);
    for (auto _ : state) {
        Play play = start;
        benchmark::DoNotOptimize(play.step(Move::Right));
    }
}
BENCHMARK(BM_PlayLongFall);

double cpuMicroseconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// From the hand-off of a full map's recovery copy (with a 1,000-character code text) until
// it is on disk: the writer's thread writes it with the safe save, fsync included. The
// folder is under TMPDIR (or /tmp), which decides what "disk" means. The counter
// writer_cpu_us is the CPU of every thread but this one, kernel time included, per copy:
// the writer's cost, which waiting for it here does not show.
void BM_RecoveryCopyToDisk(benchmark::State& state) {
    std::string path = (std::filesystem::temp_directory_path() / "trellin-bench-XXXXXX").string();
    if (::mkdtemp(path.data()) == nullptr) return state.SkipWithError("no temporary folder");
    {
        RecoveryWriter writer(path + "/recovery", [&](const std::string& message) {
            state.SkipWithError(message.c_str());
        });
        RecoveryCopy copy{formatMap(mixedMap()), std::string(1000, '7'), "/levels/a.trq", 0};
        const double process = cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double own = cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state) {
            ++copy.changedAt;
            writer.hand(copy);
            writer.waitIdle();
        }
        const double others = (cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - process) -
                              (cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - own);
        state.counters["writer_cpu_us"] =
            benchmark::Counter(others / static_cast<double>(state.iterations()));
        writer.close();
    }
    std::filesystem::remove_all(path);
}
BENCHMARK(BM_RecoveryCopyToDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trellin
