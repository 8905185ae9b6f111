// SPDX-License-Identifier: MIT
// The cell cursor under the keyboard: one arrow key through the field's key handling and
// the window's repaint of what it changed, on a field full of tiles.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "editor/field/field_document.h"
#include "editor/field/field_view.h"
#include "editor/prompts/prompts.h"
#include "editor/window/main_window.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"

namespace trellin {
namespace {

class NoPrompts : public Prompts {
public:
    std::optional<QString> choosePath(const FileDialogSetup&, const QString&) override {
        return std::nullopt;
    }
    void showError(const QString&, const QString&) override {}
    CloseAnswer askToSaveChanges(const QString&, const QString&) override {
        return CloseAnswer::Discard;
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Right then Left, again and again, with the field focused and every cell holding a tile;
// each key's repaint runs before the next key.
void BM_CursorMoveAndRepaint(benchmark::State& state) {
    NoPrompts prompts;
    MainWindow form(prompts);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) return state.SkipWithError("window not active");
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            grid.set(x, y, materialAt((x * 3 + y) % kMaterialCount).code);
        }
    }
    form.document().layField(grid);
    FieldView* field = form.fieldView();
    field->setFocus(Qt::TabFocusReason);
    field->setCursorCell({10, 10});
    QCoreApplication::processEvents();
    if (!field->hasFocus()) return state.SkipWithError("field has no focus");
    PaintCounter counter;
    field->installEventFilter(&counter);
    std::int64_t moves = 0;
    bool right = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        // The window's pending repaint, as the event loop would run it.
        QCoreApplication::sendPostedEvents(form.windowHandle(), QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
        right = !right;
        ++moves;
    }
    if (field->cursorCell() != Cell{10, 10} && field->cursorCell() != Cell{11, 10}) {
        state.SkipWithError("the cursor went astray");
    }
    // Each move must have been painted, not left for later.
    if (counter.paints != moves) state.SkipWithError("a move was not repainted");
}
BENCHMARK(BM_CursorMoveAndRepaint)->Unit(benchmark::kMicrosecond);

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
