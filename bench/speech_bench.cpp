// SPDX-License-Identifier: MIT
// What a screen reader is told: a whole-field fill from the press to its sentence sent, and
// the sentence alone, beside the same fill with nobody listening; the row and census words.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "bench/no_prompts.h"
#include "editor/field/announcer.h"
#include "editor/field/field_document.h"
#include "editor/window/main_window.h"
#include "level/grid/material.h"
#include "level/speech/field_words.h"

namespace trellin {
namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Ctrl + left press on the empty field (bricks into all 400 cells), then the event loop
// until the sentence is sent (the repaint is handled on the way). With `listened`, the
// announcer is connected as in the editor; without, the document's sentences go nowhere.
void fillSpoken(benchmark::State& state, bool listened) {
    NoPrompts prompts;
    MainWindow window(prompts);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return state.SkipWithError("window not shown");
    window.trackPointer(8, 8);
    if (!listened) QObject::disconnect(&window.document(), &FieldDocument::said, nullptr, nullptr);
    int spoken = 0;
    QObject::connect(window.announcer(), &Announcer::spoken, [&] { ++spoken; });
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        const int heard = spoken;
        window.pressCell(Qt::LeftButton, Qt::ControlModifier);
        if (listened) {
            while (spoken == heard) QCoreApplication::processEvents();
        } else {
            QCoreApplication::processEvents();
        }
        cpu += processCpuSeconds() - before;
        state.PauseTiming();
        window.document().history()->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["process_cpu_us"] =
        benchmark::Counter(cpu * 1e6 / static_cast<double>(state.iterations()));
    if (listened && window.announcer()->sentence() != "fill of 5 кирпичи, 400 cells")
        state.SkipWithError("the fill said something else");
}

void BM_FillWholeFieldSpoken(benchmark::State& state) { fillSpoken(state, true); }
void BM_FillWholeFieldUnheard(benchmark::State& state) { fillSpoken(state, false); }
BENCHMARK(BM_FillWholeFieldSpoken)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FillWholeFieldUnheard)->Unit(benchmark::kMicrosecond)->UseRealTime();

MapGrid mixedRow() {
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) g.set(x, y, materialAt((x + y) % kMaterialCount).code);
    }
    return g;
}

// The worst row: every cell another material, so 20 runs.
void BM_RowWords(benchmark::State& state) {
    const MapGrid g = mixedRow();
    for (auto _ : state) benchmark::DoNotOptimize(rowWords(g, 5));
}
BENCHMARK(BM_RowWords)->Unit(benchmark::kMicrosecond);

void BM_CensusWords(benchmark::State& state) {
    const MapGrid g = mixedRow();
    for (auto _ : state) benchmark::DoNotOptimize(censusWords(g));
}
BENCHMARK(BM_CensusWords)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trellin

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
