// SPDX-License-Identifier: MIT
// The cell cursor under the keyboard: one arrow key through the field's key handling and
// the window's repaint of what it changed, on a field full of tiles, returning to the event
// loop after each key as the editor does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <string>

#include "bench/no_prompts.h"
#include "bench/step_runner.h"
#include "editor/field/field_document.h"
#include "editor/field/field_view.h"
#include "editor/window/main_window.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"

namespace trellin {
namespace {

// Right then Left, again and again, with the field focused and every cell holding a tile;
// each key returns to the event loop until its repaint is done, as the editor's loop runs it.
class CursorSteps : public bench::Steps {
public:
    bool ready() override {
        form_.show();
        form_.activateWindow();
        if (!QTest::qWaitForWindowActive(&form_)) return false;
        MapGrid grid;
        for (int y = 1; y <= MapGrid::kField; ++y) {
            for (int x = 1; x <= MapGrid::kField; ++x) {
                grid.set(x, y, materialAt((x * 3 + y) % kMaterialCount).code);
            }
        }
        form_.document().layField(grid);
        FieldView* field = form_.fieldView();
        field->setFocus(Qt::TabFocusReason);
        field->setCursorCell({10, 10});
        QCoreApplication::processEvents();
        return field->hasFocus();
    }
    QWidget* painted() override { return form_.fieldView(); }
    void step() override {
        QKeyEvent press(QEvent::KeyPress, right_ ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(form_.fieldView(), &press);
        right_ = !right_;
    }
    std::string check() override {
        const Cell cell = form_.fieldView()->cursorCell();
        return cell == Cell{10, 10} || cell == Cell{11, 10} ? "" : "the cursor went astray";
    }

private:
    NoPrompts prompts_;
    MainWindow form_{prompts_};
    bool right_ = true;
};

// Wall time per move, and the whole process's CPU time as process_cpu_us; every move must
// have been repainted (the runner waits for its paint event).
void BM_CursorMoveAndRepaint(benchmark::State& state) {
    bench::runBenchmark(state, [] { return std::make_unique<CursorSteps>(); });
}
BENCHMARK(BM_CursorMoveAndRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
