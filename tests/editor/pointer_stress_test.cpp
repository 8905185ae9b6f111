// SPDX-License-Identifier: MIT
// A long random run of pointer and palette input through the window's real event path,
// checked step by step against a plain model of what the field should do with it.
#include <QRadioButton>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "level/grid/strokes.h"
#include "qtest_pointer.h"

namespace trellin {
namespace {

constexpr std::uint64_t kDefaultSeed = 20261215;
constexpr int kSteps = 20'000;

// TRELLIN_STRESS_SEED replays another sequence.
std::uint64_t stressSeed() {
    const char* text = std::getenv("TRELLIN_STRESS_SEED");
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : kDefaultSeed;
}

// QTest warns about every event past the window's right or bottom edge; the run sends
// thousands on purpose.
class QuietOutsideWindowWarnings {
public:
    QuietOutsideWindowWarnings() { previous_ = qInstallMessageHandler(&filter); }
    ~QuietOutsideWindowWarnings() { qInstallMessageHandler(previous_); }
    QuietOutsideWindowWarnings(const QuietOutsideWindowWarnings&) = delete;
    QuietOutsideWindowWarnings& operator=(const QuietOutsideWindowWarnings&) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.contains("occurs outside target window")) return;
        previous_(type, context, text);
    }
    static inline QtMessageHandler previous_ = nullptr;
};

// What the window should hold after each step. The field receives a move while no button
// is held and the pointer is over it, or while a press that began on it holds the pointer;
// of the moves it receives, it reports those inside it, and all of them while its own
// left press is held. Presses reach it only as part of such a hold. With Shift or Ctrl a
// press draws a line, rectangle or fill (strokes.h), and every change is a step that
// Ctrl+Z takes back and Ctrl+Y or Ctrl+Shift+Z does again.
struct Model {
    MapGrid grid;
    Cell cell;
    int position = kDefaultPosition;
    bool pictureExists = false;
    Qt::MouseButtons held;
    bool fieldHolds = false;  // the pointer is grabbed by the field
    bool leftHeld = false;    // the field's own left press is held
    std::optional<Cell> anchor;
    std::vector<MapGrid> states{MapGrid()};  // the grid after each step, the start first
    std::size_t step = 0;                    // states[step] is the grid now

    static bool inField(QPoint p) { return p.x() >= 0 && p.x() < 320 && p.y() >= 0 && p.y() < 320; }

    void move(QPoint p) {
        const bool received = held == Qt::NoButton ? inField(p) : fieldHolds;
        if (received && (leftHeld || inField(p))) cell = cellOfPoint(p.x(), p.y());
    }
    void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) {
        if (held == Qt::NoButton) fieldHolds = true;
        held |= button;
        if (button == Qt::LeftButton) leftHeld = true;
        std::int32_t code;
        if (button == Qt::LeftButton) {
            code = materialAt(position).code;
        } else if (button == Qt::RightButton) {
            code = 0;
        } else {
            return;
        }
        const bool shift = modifiers.testFlag(Qt::ShiftModifier);
        const bool control = modifiers.testFlag(Qt::ControlModifier);
        if ((shift || control) && !trellin::inField(cell)) return;
        const MapGrid before = grid;
        if (control && !shift) {
            fill(cell, code);
        } else if (shift && anchor) {
            const Cell a = *anchor;
            if (control) {
                for (int y = std::min(a.y, cell.y); y <= std::max(a.y, cell.y); ++y) {
                    for (int x = std::min(a.x, cell.x); x <= std::max(a.x, cell.x); ++x) {
                        grid.set(x, y, code);
                    }
                }
            } else {
                for (const Cell c : lineCells(a, cell)) grid.set(c.x, c.y, code);
            }
        } else if (grid.set(cell.x, cell.y, code)) {
            pictureExists = true;
        }
        if (grid != before) {
            pictureExists = true;
            states.resize(step + 1);
            states.push_back(grid);
            ++step;
        }
        if (trellin::inField(cell)) anchor = cell;
    }
    void fill(Cell start, std::int32_t code) {
        const std::int32_t old = grid.at(start.x, start.y);
        if (old == code) return;
        std::vector<Cell> todo{start};
        grid.set(start.x, start.y, code);
        while (!todo.empty()) {
            const Cell c = todo.back();
            todo.pop_back();
            for (const Cell n :
                 {Cell{c.x - 1, c.y}, Cell{c.x + 1, c.y}, Cell{c.x, c.y - 1}, Cell{c.x, c.y + 1}}) {
                if (trellin::inField(n) && grid.at(n.x, n.y) == old) {
                    grid.set(n.x, n.y, code);
                    todo.push_back(n);
                }
            }
        }
    }
    void undo() {
        if (step > 0) grid = states[--step];
    }
    void redo() {
        if (step + 1 < states.size()) grid = states[++step];
    }
    void release(Qt::MouseButton button) {
        held &= ~Qt::MouseButtons(button);
        if (button == Qt::LeftButton) leftHeld = false;
        if (held == Qt::NoButton) fieldHolds = false;
    }
};

class PointerStressTest : public EditorTest {
protected:
    // The field pixel's point in the native window. QTest takes (0, 0) to mean the window's
    // centre, so that one point is never sent.
    QPoint toWindow(QPoint fieldPixel) const { return origin_ + fieldPixel; }
    bool sendable(QPoint fieldPixel) const { return !toWindow(fieldPixel).isNull(); }

    void SetUp() override {
        EditorTest::SetUp();
        origin_ = windowPoint(0, 0);
        startPointerAfresh(mainWindow.windowHandle());
    }

    void run(bool tools);

    QPoint origin_;
};

const char* buttonName(Qt::MouseButton button) {
    return button == Qt::LeftButton ? "left" : button == Qt::RightButton ? "right" : "middle";
}

// `tools` adds Shift, Ctrl and Ctrl+Shift to presses and the history's keys to the input;
// without it the run is the plain pointer sequence it has always been.
void PointerStressTest::run(bool tools) {
    const std::uint64_t seed = stressSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (set TRELLIN_STRESS_SEED to replay)");
    std::mt19937_64 random(seed);
    // Modulo keeps the sequence the same on every standard library.
    const auto below = [&](std::int64_t n) { return static_cast<std::int64_t>(random() % n); };
    const auto between = [&](std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); };

    QuietOutsideWindowWarnings quiet;
    QWindow* window = mainWindow.windowHandle();
    const QPoint paletteOrigin = windowPoint(0, 0) - field()->mapTo(&mainWindow, QPoint(0, 0));

    Model model;
    QPoint pointer(-1, -1);
    bool pressedOffGrid = false;
    bool wroteBorder = false;
    bool draggedFar = false;
    bool clickedPalette = false;
    bool steppedPalette = false;
    int strokes = 0;
    int undos = 0;
    int redos = 0;

    for (int step = 0; step < kSteps; ++step) {
        std::ostringstream did;
        const std::int64_t roll = below(100);
        const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = buttons[below(3)];

        if (roll < 25 && (model.held != Qt::NoButton || Model::inField(pointer))) {
            if (model.held.testFlag(button)) {
                QTest::mouseRelease(window, button, {}, toWindow(pointer));
                model.release(button);
                did << "release " << buttonName(button);
            } else {
                Qt::KeyboardModifiers modifiers;
                if (tools) {
                    const Qt::KeyboardModifiers choices[] = {
                        {},
                        {},
                        Qt::ShiftModifier,
                        Qt::ControlModifier,
                        Qt::ShiftModifier | Qt::ControlModifier};
                    modifiers = choices[below(5)];
                }
                QTest::mousePress(window, button, modifiers, toWindow(pointer));
                const bool onGrid = MapGrid::contains(model.cell.x, model.cell.y);
                if (modifiers == Qt::NoModifier) {
                    pressedOffGrid |= !onGrid && button != Qt::MiddleButton;
                    wroteBorder |=
                        onGrid && button != Qt::MiddleButton &&
                        (model.cell.x > MapGrid::kField || model.cell.y > MapGrid::kField);
                } else {
                    strokes += inField(model.cell) && button != Qt::MiddleButton;
                }
                model.press(button, modifiers);
                did << "press " << buttonName(button) << " with modifiers " << modifiers.toInt();
            }
        } else if (tools && roll >= 46 && roll < 52) {
            const std::int64_t which = below(3);
            if (which == 0) {
                QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
                model.undo();
                ++undos;
                did << "Ctrl+Z";
            } else {
                QTest::keyClick(
                    window, which == 1 ? Qt::Key_Y : Qt::Key_Z,
                    which == 1 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
                model.redo();
                ++redos;
                did << (which == 1 ? "Ctrl+Y" : "Ctrl+Shift+Z");
            }
        } else if (roll < 40 && model.held != Qt::NoButton) {
            for (Qt::MouseButton b : buttons) {
                if (!model.held.testFlag(b)) continue;
                QTest::mouseRelease(window, b, {}, toWindow(pointer));
                model.release(b);
                did << "release " << buttonName(b);
                break;
            }
        } else if (roll < 46 && model.held == Qt::NoButton) {
            // A palette change as the user makes it: a click on an item, or an arrow key
            // to the item that has the focus.
            if (below(2) == 0) {
                const int item = static_cast<int>(below(kMaterialCount));
                QRadioButton* radio = palette()->item(item);
                const QPoint target =
                    radio->mapTo(&mainWindow, QPoint(8, radio->height() / 2)) + paletteOrigin;
                pointer = target - origin_;
                QTest::mouseMove(window, target);
                QTest::mouseClick(window, Qt::LeftButton, {}, target);
                model.move(pointer);
                model.position = item;
                clickedPalette = true;
                did << "click palette item " << item;
            } else {
                const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
                const Qt::Key key = keys[below(4)];
                QTest::keyClick(window, key);
                const int delta = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
                model.position = (model.position + delta + kMaterialCount) % kMaterialCount;
                steppedPalette = true;
                did << "arrow key " << key;
            }
            if (palette()->itemIndex() != model.position) {
                ADD_FAILURE() << "step " << step << " (" << did.str() << "): palette at "
                              << palette()->itemIndex() << ", model at " << model.position;
                break;
            }
        } else {
            QPoint next;
            const std::int64_t where = below(10);
            if (where < 5) {
                next = QPoint(int(between(0, 319)), int(between(0, 319)));
            } else if (where < 8) {
                next = QPoint(int(between(-48, 367)), int(between(-48, 367)));
            } else {
                // Far outside: up to a billion pixels, either side.
                const auto far = [&] {
                    const std::int64_t magnitude = between(400, 1'000'000'000);
                    return int(below(2) == 0 ? -magnitude : magnitude);
                };
                next = below(2) == 0 ? QPoint(far(), far()) : QPoint(int(between(-48, 367)), far());
                draggedFar |= model.leftHeld;
            }
            if (!sendable(next)) next += QPoint(1, 0);
            pointer = next;
            QTest::mouseMove(window, toWindow(pointer));
            model.move(pointer);
            did << "move to " << pointer.x() << "," << pointer.y();
        }

        if (mainWindow.currentCell() != model.cell || mainWindow.document().grid() != model.grid) {
            const Cell got = mainWindow.currentCell();
            ADD_FAILURE() << "step " << step << " (" << did.str() << "): window cell " << got.x
                          << "," << got.y << ", model cell " << model.cell.x << "," << model.cell.y
                          << (mainWindow.document().grid() != model.grid ? "; grids differ" : "");
            break;
        }
    }
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (model.held.testFlag(b)) QTest::mouseRelease(window, b, {}, toWindow(pointer));
    }

    // Every cell of the grid, the border and the unused column and row included.
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) {
            ASSERT_EQ(mainWindow.document().grid().at(x, y), model.grid.at(x, y))
                << "cell " << x << "," << y;
        }
    }
    EXPECT_EQ(mainWindow.document().grid(), model.grid);
    EXPECT_EQ(columnText(), QString::number(model.cell.x));
    EXPECT_EQ(rowText(), QString::number(model.cell.y));

    ASSERT_EQ(mainWindow.document().picture().exists(), model.pictureExists);
    const QImage picture = field()->image();
    if (model.pictureExists) {
        for (int y = 1; y <= MapGrid::kField; ++y) {
            for (int x = 1; x <= MapGrid::kField; ++x) {
                ASSERT_EQ(squareOf(picture, x, y), expectedSquare(model.grid.at(x, y)))
                    << "cell " << x << "," << y;
            }
        }
        // A middle drag from one cell to another selects, and the selection's frame is
        // drawn over the picture.
        mainWindow.document().setSelection(std::nullopt);
        EXPECT_EQ(shown(field()), picture);
    }

    // The run reached the cases it exists for.
    EXPECT_TRUE(pressedOffGrid);
    EXPECT_TRUE(wroteBorder);
    EXPECT_TRUE(draggedFar);
    EXPECT_TRUE(clickedPalette);
    EXPECT_TRUE(steppedPalette);
    if (tools) {
        EXPECT_GT(strokes, 500);
        EXPECT_GT(undos, 100);
        EXPECT_GT(redos, 100);
        EXPECT_GT(model.states.size(), 100u);
    }
}

TEST_F(PointerStressTest, RandomInputMatchesTheModel) { run(false); }

TEST_F(PointerStressTest, RandomInputWithToolsAndHistoryKeysMatchesTheModel) { run(true); }

}  // namespace
}  // namespace trellin
