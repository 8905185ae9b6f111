// SPDX-License-Identifier: MIT
// The X floor of the editor's whole-field steps, for editor_x_steps.py: a window of the
// editor's size with a plain opaque widget at the field's place, showing a 320 x 320 picture
// kept in the screen's pixel format. Each step it is given by real input copies the 400 ready
// squares of the field it leads to and repaints once; it keeps the grids a step needs and
// nothing else (no history of steps, no selection, no recovery copy, no text).
// Input, as the editor takes it: Ctrl + press on the field fills it with bricks; Ctrl+Z and
// Ctrl+Y go back to the field before and after the last fill or paste; Ctrl+V lays the field
// of the map PASTE; X flips the field left to right; Return reads and shows the map OPEN.
// Usage: editor_x_floor PASTE OPEN
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/window/window_layout.h"
#include "level/files/map_input.h"
#include "level/formats/map_format.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"
#include "level/grid/tile.h"

namespace {

using namespace trellin;

constexpr int kSide = kFieldPixels;
constexpr int kCells = MapGrid::kField;
using Words = std::array<std::uint32_t, kCellPixels * kCellPixels>;
using Field = std::array<std::int8_t, kCells * kCells>;  // palette positions, rows top first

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

Field fieldOfMap(const std::string& path) {
    MapGrid grid;
    parseMap(readMapText(path), grid);
    Field field{};
    for (int y = 1; y <= kCells; ++y) {
        for (int x = 1; x <= kCells; ++x) {
            const Material* m = materialOfCode(grid.at(x, y));
            field[static_cast<std::size_t>((y - 1) * kCells + x - 1)] =
                static_cast<std::int8_t>(m != nullptr ? m->position : kSpacePosition);
        }
    }
    return field;
}

class FloorWindow : public QWidget {
public:
    FloorWindow(Field paste, std::string open)
        : paste_(paste), open_(std::move(open)), pixels_(std::size_t{kSide} * kSide), view_(this) {
        setWindowTitle("Trellin X floor");
        resize(layout::kClientSize);
        view_.setGeometry(layout::kFieldView.geometry);
        field_.fill(static_cast<std::int8_t>(kSpacePosition));
        before_ = after_ = field_;
        draw(field_);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        if (ctrl && event->key() == Qt::Key_Z) {
            draw(before_);
        } else if (ctrl && event->key() == Qt::Key_Y) {
            draw(after_);
        } else if (ctrl && event->key() == Qt::Key_V) {
            lay(paste_);
        } else if (event->key() == Qt::Key_X) {
            Field flipped;
            for (int y = 0; y < kCells; ++y)
                for (int x = 0; x < kCells; ++x)
                    flipped[static_cast<std::size_t>(y * kCells + x)] =
                        field_[static_cast<std::size_t>(y * kCells + kCells - 1 - x)];
            draw(flipped);
        } else if (event->key() == Qt::Key_Return) {
            draw(fieldOfMap(open_));
        } else {
            QWidget::keyPressEvent(event);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier) ||
            !view_.geometry().contains(event->position().toPoint()))
            return;
        Field bricks;
        bricks.fill(4);
        lay(bricks);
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

    // A step the history keeps: the field before it and after.
    void lay(const Field& field) {
        before_ = field_;
        after_ = field;
        draw(field);
    }
    // The 400 squares copied and the field repainted once.
    void draw(const Field& field) {
        field_ = field;
        for (int y = 0; y < kCells; ++y) {
            for (int x = 0; x < kCells; ++x) {
                const Words& square = materialSquares()[static_cast<std::size_t>(
                    field[static_cast<std::size_t>(y * kCells + x)])];
                std::uint32_t* to = pixels_.data() +
                                    static_cast<std::size_t>(y * kCellPixels) * kSide +
                                    static_cast<std::size_t>(x * kCellPixels);
                for (int row = 0; row < kCellPixels; ++row)
                    std::memcpy(to + row * kSide, square.data() + row * kCellPixels,
                                kCellPixels * sizeof(std::uint32_t));
            }
        }
        view_.update();
    }

    Field field_{};
    Field before_{};
    Field after_{};
    Field paste_;
    std::string open_;
    std::vector<std::uint32_t> pixels_;
    View view_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PASTE OPEN\n", argv[0]);
        return 2;
    }
    FloorWindow window(fieldOfMap(argv[1]), argv[2]);
    window.show();
    return QApplication::exec();
}
