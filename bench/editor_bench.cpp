// SPDX-License-Identifier: MIT
// Opening a full map in the editor window and redrawing the field on screen.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include "editor/field/field_document.h"
#include "editor/field/field_view.h"
#include "editor/prompts/prompts.h"
#include "editor/recovery/recovery_keeper.h"
#include "editor/window/main_window.h"
#include "level/formats/map_format.h"
#include "level/grid/material.h"
#include "level/grid/region.h"

namespace trellin {
namespace {

// Always chooses one file; counts the errors it is shown.
class FixedPathPrompts : public Prompts {
public:
    explicit FixedPathPrompts(QString path) : path_(std::move(path)) {}
    std::optional<QString> choosePath(const FileDialogSetup&, const QString&) override {
        return path_;
    }
    void showError(const QString&, const QString&) override { ++errors; }
    CloseAnswer askToSaveChanges(const QString&, const QString&) override {
        return CloseAnswer::Discard;
    }
    int errors = 0;

private:
    QString path_;
};

// Every cell of the stored map, border included, holds a material, all ten mixed.
MapGrid fullMap() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            grid.set(x, y, materialAt((x * 3 + y) % kMaterialCount).code);
        }
    }
    return grid;
}

void BM_OpenFullMapAndRedraw(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("full.trq");
    QFile file(path);
    const std::string text = formatMap(fullMap());
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        state.SkipWithError("cannot write the map");
        return;
    }
    file.close();

    FixedPathPrompts prompts(path);
    MainWindow form(prompts);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("window not shown");
        return;
    }
    auto* field = form.fieldView();
    for (auto _ : state) {
        form.openMap();
        field->repaint();
    }
    if (prompts.errors != 0 || form.document().grid() != fullMap())
        state.SkipWithError("open failed");
}
BENCHMARK(BM_OpenFullMapAndRedraw)->Unit(benchmark::kMicrosecond);

// A shown window whose current cell is (1, 1); nothing is asked of its prompts.
struct FieldWindow {
    FixedPathPrompts prompts{QString()};
    MainWindow form{prompts};
    bool shown() {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) return false;
        form.trackPointer(8, 8);
        return true;
    }
};

// Ctrl + left press on the empty field: bricks into all 400 cells, then the field repainted.
void BM_FillWholeEmptyFieldAndRedraw(benchmark::State& state) {
    FieldWindow w;
    if (!w.shown()) return state.SkipWithError("window not shown");
    for (auto _ : state) {
        w.form.pressCell(Qt::LeftButton, Qt::ControlModifier);
        w.form.fieldView()->repaint();
        state.PauseTiming();
        w.form.document().history()->undo();
        w.form.fieldView()->repaint();
        state.ResumeTiming();
    }
    if (w.form.document().history()->count() != 1) state.SkipWithError("fill not recorded");
}
BENCHMARK(BM_FillWholeEmptyFieldAndRedraw)->Unit(benchmark::kMicrosecond);

// Whole-field fills alternating two materials, each a change of all 400 cells with its
// repaint and its hand-off to the recovery writer, which writes meanwhile on its own thread.
void BM_FillWholeFieldWithRecoveryHandOff(benchmark::State& state) {
    FieldWindow w;
    if (!w.shown()) return state.SkipWithError("window not shown");
    bool left = true;
    for (auto _ : state) {
        w.form.pressCell(left ? Qt::LeftButton : Qt::RightButton, Qt::ControlModifier);
        w.form.fieldView()->repaint();
        left = !left;
    }
    w.form.recovery().waitIdle();
    if (w.form.recovery().copyPath().empty()) state.SkipWithError("no recovery copy");
}
BENCHMARK(BM_FillWholeFieldWithRecoveryHandOff)->Unit(benchmark::kMicrosecond);

// `forward`: the redo of that fill; otherwise its undo; each with the repaint.
void walkWholeFieldFill(benchmark::State& state, bool forward) {
    FieldWindow w;
    if (!w.shown()) return state.SkipWithError("window not shown");
    w.form.pressCell(Qt::LeftButton, Qt::ControlModifier);
    QUndoStack& history = *w.form.document().history();
    for (auto _ : state) {
        state.PauseTiming();
        forward ? history.undo() : history.redo();
        w.form.fieldView()->repaint();
        state.ResumeTiming();
        forward ? history.redo() : history.undo();
        w.form.fieldView()->repaint();
    }
    if (w.form.document().grid().at(20, 20) != (forward ? 5 : 0)) state.SkipWithError("wrong grid");
}
void BM_UndoWholeFieldFill(benchmark::State& state) { walkWholeFieldFill(state, false); }
void BM_RedoWholeFieldFill(benchmark::State& state) { walkWholeFieldFill(state, true); }
BENCHMARK(BM_UndoWholeFieldFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoWholeFieldFill)->Unit(benchmark::kMicrosecond);

// A window whose field holds a full map, with the field's cursor at (1, 1).
struct FullFieldWindow : FieldWindow {
    bool shown() {
        if (!FieldWindow::shown()) return false;
        form.document().layField(fullMap());
        form.fieldView()->repaint();
        return true;
    }
};

// Ctrl+A then Ctrl+C: the whole field onto the clipboard in both forms.
void BM_CopyWholeField(benchmark::State& state) {
    FullFieldWindow w;
    if (!w.shown()) return state.SkipWithError("window not shown");
    w.form.document().select({1, 1}, {MapGrid::kField, MapGrid::kField});
    w.form.fieldView()->repaint();
    for (auto _ : state) {
        w.form.copySelection();
        w.form.fieldView()->repaint();
    }
    if (!QGuiApplication::clipboard()->mimeData()->hasText()) state.SkipWithError("nothing copied");
}
BENCHMARK(BM_CopyWholeField)->Unit(benchmark::kMicrosecond);

// Ctrl+V of a whole field at (1, 1), alternating two blocks that differ in every cell, so
// each paste changes all 400 cells and is a step of the history; with the repaint.
void BM_PasteWholeField(benchmark::State& state) {
    FullFieldWindow w;
    if (!w.shown()) return state.SkipWithError("window not shown");
    MapGrid shifted = fullMap();
    shiftField(shifted, 1, 0);
    const Block blocks[] = {copyBlock(shifted, wholeField()), copyBlock(fullMap(), wholeField())};
    const int steps = w.form.document().history()->count();
    int next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* cells = new QMimeData;
        cells->setData("application/x-trellin-cells",
                       QByteArray::fromStdString(blockRecord(blocks[next])));
        cells->setText(QString::fromStdString(blockText(blocks[next])));
        QGuiApplication::clipboard()->setMimeData(cells);
        next = 1 - next;
        state.ResumeTiming();
        w.form.pasteClipboard();
        w.form.fieldView()->repaint();
    }
    if (w.form.document().history()->count() == steps) state.SkipWithError("nothing pasted");
}
BENCHMARK(BM_PasteWholeField)->Unit(benchmark::kMicrosecond);

// X with nothing selected: the whole full field flipped left to right, with the repaint.
void BM_FlipWholeField(benchmark::State& state) {
    FullFieldWindow w;
    if (!w.shown()) return state.SkipWithError("window not shown");
    const int steps = w.form.document().history()->count();
    for (auto _ : state) {
        w.form.flipCells(Flip::LeftToRight);
        w.form.fieldView()->repaint();
    }
    if (w.form.document().history()->count() == steps) state.SkipWithError("nothing flipped");
}
BENCHMARK(BM_FlipWholeField)->Unit(benchmark::kMicrosecond);

// The heap that a history of `steps` steps takes: single presses walking over the field
// (each one cell), or whole-field fills alternating two materials (each 400 cells).
void historyMemory(benchmark::State& state, bool wholeField) {
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        FieldWindow w;
        if (!w.shown()) return state.SkipWithError("window not shown");
        QCoreApplication::processEvents();
        const std::size_t before = mallinfo2().uordblks;
        for (int step = 0; step < steps; ++step) {
            if (wholeField) {
                w.form.pressCell(step % 2 == 0 ? Qt::LeftButton : Qt::RightButton,
                                 Qt::ControlModifier);
            } else {
                w.form.trackPointer((step % 20) * 16, ((step / 20) % 20) * 16);
                w.form.pressCell((step / 400) % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
            }
        }
        QCoreApplication::processEvents();
        const std::size_t after = mallinfo2().uordblks;
        if (w.form.document().history()->count() != steps)
            return state.SkipWithError("steps not recorded");
        const double bytes = static_cast<double>(after) - static_cast<double>(before);
        state.counters["MB"] = bytes / 1e6;
        state.counters["bytes_per_step"] = bytes / steps;
    }
}
void BM_HistoryMemorySingleCellSteps(benchmark::State& state) { historyMemory(state, false); }
void BM_HistoryMemoryWholeFieldSteps(benchmark::State& state) { historyMemory(state, true); }
BENCHMARK(BM_HistoryMemorySingleCellSteps)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMemoryWholeFieldSteps)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellin

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The windows' recovery copies go to a folder of this run's own.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
