// SPDX-License-Identifier: MIT
// The floor for the editor's whole-field work: the least any editor of this field must do,
// measured in the same program and window size as the editor's own benchmarks. Squares are
// copied ready made, row by row, into a 320 x 320 byte picture that a plain widget at the
// field's place shows, with one repaint of the changed area; a history step keeps only each
// changed cell's value before and the one value after.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <array>
#include <bitset>
#include <cstring>
#include <vector>

#include "editor/window/window_layout.h"
#include "level/files/map_input.h"
#include "level/formats/map_format.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"

namespace trellin {
namespace {

constexpr int kSide = kFieldPixels;
using Bytes = std::array<std::uint8_t, kCellPixels * kCellPixels>;

// Each material's square as pixel bytes, made once.
const std::array<Bytes, kMaterialCount>& materialSquares() {
    static const auto squares = [] {
        std::array<Bytes, kMaterialCount> all{};
        for (const Material& m : materials()) {
            const SquareBits bits = squareOfTile(m.tile);
            for (int y = 0; y < kCellPixels; ++y) {
                for (int x = 0; x < kCellPixels; ++x) {
                    all[static_cast<std::size_t>(m.position)][y * kCellPixels + x] =
                        bits.isWhite(x, y) ? 255 : 0;
                }
            }
        }
        return all;
    }();
    return squares;
}

// A window of the editor's size with a plain widget at the field's place that shows the
// picture's bytes as they are.
class FloorWindow : public QWidget {
public:
    FloorWindow() : pixels_(std::size_t{kSide} * kSide, 255), view_(this) {
        resize(layout::kClientSize);
        view_.setGeometry(layout::kFieldView.geometry);
    }

    void drawSquare(Cell cell, const Bytes& square) {
        std::uint8_t* to = pixels_.data() +
                           static_cast<std::size_t>((cell.y - 1) * kCellPixels) * kSide +
                           static_cast<std::size_t>((cell.x - 1) * kCellPixels);
        for (int row = 0; row < kCellPixels; ++row)
            std::memcpy(to + row * kSide, square.data() + row * kCellPixels, kCellPixels);
    }

    void repaintField(QRect area) {
        view_.update(area);
        view_.repaint();
    }

private:
    class View : public QWidget {
    public:
        explicit View(FloorWindow* window) : QWidget(window), window_(window) {
            setAttribute(Qt::WA_OpaquePaintEvent);
        }

    protected:
        void paintEvent(QPaintEvent* event) override {
            QPainter painter(this);
            const QImage image(window_->pixels_.data(), kSide, kSide, kSide,
                               QImage::Format_Grayscale8);
            painter.drawImage(event->rect(), image, event->rect());
        }

    private:
        FloorWindow* window_;
    };

    std::vector<std::uint8_t> pixels_;
    View view_;
};

bool shown(QWidget& window) {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

const QRect kWholeField(0, 0, kSide, kSide);

// The 400 field squares written with one material and repainted: the floor of a
// whole-field fill, its undo and its redo.
void BM_FloorWholeFieldFillAndRepaint(benchmark::State& state) {
    FloorWindow window;
    if (!shown(window)) return state.SkipWithError("window not shown");
    const auto& squares = materialSquares();
    for (auto _ : state) {
        for (int y = 1; y <= MapGrid::kField; ++y)
            for (int x = 1; x <= MapGrid::kField; ++x) window.drawSquare({x, y}, squares[4]);
        window.repaintField(kWholeField);
        state.PauseTiming();
        for (int y = 1; y <= MapGrid::kField; ++y)
            for (int x = 1; x <= MapGrid::kField; ++x) window.drawSquare({x, y}, squares[1]);
        window.repaintField(kWholeField);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FloorWholeFieldFillAndRepaint)->Unit(benchmark::kMicrosecond);

// The full map of editor_bench read, parsed, its field squares written and repainted once:
// the floor of Open.
void BM_FloorOpenFullMap(benchmark::State& state) {
    MapGrid full;
    for (int y = 1; y <= MapGrid::kStored; ++y)
        for (int x = 1; x <= MapGrid::kStored; ++x)
            full.set(x, y, materialAt((x * 3 + y) % kMaterialCount).code);
    QTemporaryDir dir;
    const QString path = dir.filePath("full.trq");
    QFile file(path);
    const std::string text = formatMap(full);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()))
        return state.SkipWithError("cannot write the map");
    file.close();

    FloorWindow window;
    if (!shown(window)) return state.SkipWithError("window not shown");
    const auto& squares = materialSquares();
    const std::string pathText = path.toStdString();
    MapGrid grid;
    for (auto _ : state) {
        parseMap(readMapText(pathText), grid, [&](int x, int y) {
            if (x > MapGrid::kField || y > MapGrid::kField) return;
            if (const Material* m = materialOfCode(grid.at(x, y)))
                window.drawSquare({x, y}, squares[static_cast<std::size_t>(m->position)]);
        });
        window.repaintField(kWholeField);
    }
    if (grid != full) state.SkipWithError("wrong grid");
}
BENCHMARK(BM_FloorOpenFullMap)->Unit(benchmark::kMicrosecond);

// A history step that keeps the changed cells and each one's value before, and the one
// value a fill lays: what undoing and redoing a fill's values cannot do without.
class FloorFillStep : public QUndoCommand {
public:
    FloorFillStep(MapGrid& grid, std::int32_t value) : grid_(grid), value_(value) {
        for (int y = 1; y <= MapGrid::kField; ++y) {
            for (int x = 1; x <= MapGrid::kField; ++x) {
                if (grid.at(x, y) == value) continue;
                cells_.set(static_cast<std::size_t>((y - 1) * MapGrid::kField + (x - 1)));
                before_.push_back(grid.at(x, y));
            }
        }
        before_.shrink_to_fit();
    }
    void redo() override {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_.test(i))
                grid_.set(static_cast<int>(i) % MapGrid::kField + 1,
                          static_cast<int>(i) / MapGrid::kField + 1, value_);
        }
    }
    void undo() override {
        auto next = before_.begin();
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_.test(i))
                grid_.set(static_cast<int>(i) % MapGrid::kField + 1,
                          static_cast<int>(i) / MapGrid::kField + 1, *next++);
        }
    }

private:
    MapGrid& grid_;
    std::int32_t value_;
    std::bitset<MapGrid::kField * MapGrid::kField> cells_;
    std::vector<std::int32_t> before_;
};

// 10,000 whole-field fills alternating two materials, as editor_bench's
// BM_HistoryMemoryWholeFieldSteps makes them.
void BM_FloorHistoryMemoryWholeFieldSteps(benchmark::State& state) {
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        MapGrid grid;
        QUndoStack history;
        history.setUndoLimit(10'000);
        const std::size_t before = mallinfo2().uordblks;
        for (int step = 0; step < steps; ++step)
            history.push(new FloorFillStep(grid, materialAt(step % 2 == 0 ? 4 : 1).code));
        const std::size_t after = mallinfo2().uordblks;
        if (history.count() != steps) return state.SkipWithError("steps not recorded");
        const double bytes = static_cast<double>(after) - static_cast<double>(before);
        state.counters["MB"] = bytes / 1e6;
        state.counters["bytes_per_step"] = bytes / steps;
    }
}
BENCHMARK(BM_FloorHistoryMemoryWholeFieldSteps)
    ->Arg(10'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trellin
