// SPDX-License-Identifier: MIT
// The floor for the editor's whole-field work: the least any editor of this field must do,
// measured in the same program and window size as the editor's own benchmarks. Squares are
// copied ready made, row by row, into a 320 x 320 picture kept in the screen's pixel format
// (32-bit words), which a plain widget at the field's place shows with one repaint of the
// changed area, as the event loop runs it; a history step keeps only each changed cell's value
// before and the one value after.
#include "bench/editor_floor.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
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
namespace bench {
namespace {

constexpr int kSide = kFieldPixels;
using Words = std::array<std::uint32_t, kCellPixels * kCellPixels>;

// Each material's square as screen pixels, made once.
const std::array<Words, kMaterialCount>& materialSquares() {
    static const auto squares = [] {
        std::array<Words, kMaterialCount> all{};
        for (const Material& m : materials()) {
            const SquareBits bits = squareOfTile(m.tile);
            for (int y = 0; y < kCellPixels; ++y) {
                for (int x = 0; x < kCellPixels; ++x) {
                    all[static_cast<std::size_t>(m.position)][y * kCellPixels + x] =
                        bits.isWhite(x, y) ? 0xffffffffu : 0xff000000u;
                }
            }
        }
        return all;
    }();
    return squares;
}

// A window of the editor's size with a plain widget at the field's place that shows the
// picture's pixels as they are.
class FloorWindow : public QWidget {
public:
    FloorWindow() : pixels_(std::size_t{kSide} * kSide, 0xffffffffu), view_(this) {
        resize(layout::kClientSize);
        view_.setGeometry(layout::kFieldView.geometry);
    }

    QWidget* view() { return &view_; }

    void drawSquare(Cell cell, const Words& square) {
        std::uint32_t* to = pixels_.data() +
                            static_cast<std::size_t>((cell.y - 1) * kCellPixels) * kSide +
                            static_cast<std::size_t>((cell.x - 1) * kCellPixels);
        for (int row = 0; row < kCellPixels; ++row)
            std::memcpy(to + row * kSide, square.data() + row * kCellPixels,
                        kCellPixels * sizeof(std::uint32_t));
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
            const QImage image(reinterpret_cast<const uchar*>(window_->pixels_.data()), kSide,
                               kSide, kSide * 4, QImage::Format_RGB32);
            painter.drawImage(event->rect(), image, event->rect());
        }

    private:
        FloorWindow* window_;
    };

    std::vector<std::uint32_t> pixels_;
    View view_;
};

class FloorSteps : public Steps {
public:
    bool ready() override {
        window_.show();
        return QTest::qWaitForWindowExposed(&window_);
    }
    QWidget* painted() override { return window_.view(); }

protected:
    FloorWindow window_;
};

class WholeFieldSteps : public FloorSteps {
public:
    void step() override {
        const Words& square = materialSquares()[first_ ? 4 : 1];
        for (int y = 1; y <= MapGrid::kField; ++y)
            for (int x = 1; x <= MapGrid::kField; ++x) window_.drawSquare({x, y}, square);
        window_.view()->update();
        first_ = !first_;
    }

private:
    bool first_ = true;
};

class OpenSteps : public FloorSteps {
public:
    OpenSteps(QString first, QString second) : paths_{first.toStdString(), second.toStdString()} {}
    void step() override {
        parseMap(readMapText(paths_[next_]), grid_, [&](int x, int y) {
            if (x > MapGrid::kField || y > MapGrid::kField) return;
            if (const Material* m = materialOfCode(grid_.at(x, y)))
                window_.drawSquare({x, y},
                                   materialSquares()[static_cast<std::size_t>(m->position)]);
        });
        window_.view()->update();
        next_ = 1 - next_;
    }

private:
    std::array<std::string, 2> paths_;
    int next_ = 0;
    MapGrid grid_;
};

}  // namespace

std::unique_ptr<Steps> floorWholeFieldSteps() { return std::make_unique<WholeFieldSteps>(); }

std::unique_ptr<Steps> floorOpenSteps(QString first, QString second) {
    return std::make_unique<OpenSteps>(std::move(first), std::move(second));
}

namespace {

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
}  // namespace bench
}  // namespace trellin
