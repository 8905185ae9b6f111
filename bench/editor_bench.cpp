// Opening a full map in the editor window and redrawing the field on screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "editor/main_window.h"
#include "editor/map_view.h"
#include "editor/prompts.h"
#include "level/map_file.h"
#include "level/material.h"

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
    const std::string text = mapFileText(fullMap());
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
    auto* field = form.mapView();
    for (auto _ : state) {
        form.openMap();
        field->repaint();
    }
    if (prompts.errors != 0 || form.grid() != fullMap()) state.SkipWithError("open failed");
}
BENCHMARK(BM_OpenFullMapAndRedraw)->Unit(benchmark::kMicrosecond);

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
