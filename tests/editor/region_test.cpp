// SPDX-License-Identifier: MIT
// Regions of the field through real key and button events: selecting, the clipboard, flips,
// moves and shifts, each checked against the test's own model, then undone and redone.
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "editor_fixture.h"
#include "level/formats/map_format.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Cells along one side of the field. The grid goes on to MapGrid::kSize, and the columns and rows
// past 20 are the border, which region operations must leave as it is.
constexpr int kSide = 20;

// The test's own picture of the grid and the selection, kept with plain loops.
struct Model {
    // One entry more than the grid's side, so cell numbers serve as indexes; entry 0 is unused.
    std::array<std::array<std::int32_t, 23>, 23> v{};  // [x][y], 1-based, up to 22
    std::optional<Region> selection;
    // Set by the operations whose history step carries the selection: undo puts back the
    // first, redo the second; every other step leaves the selection alone.
    struct SelectionStep {
        std::optional<Region> before;
        std::optional<Region> after;
    };
    // Empty unless the latest operation was a paste or a block move. The test clears it before
    // each step.
    std::optional<SelectionStep> selectionStep;
    std::vector<std::int32_t> clipboard;  // row by row
    int clipWidth = 0;
    int clipHeight = 0;

    // Needs a selection. From (1,4) to (3,5) it takes width 3, height 2 and six values, the upper
    // row first.
    void copy() {
        const Region r = *selection;
        clipWidth = r.last.x - r.first.x + 1;
        clipHeight = r.last.y - r.first.y + 1;
        clipboard.clear();
        for (int y = r.first.y; y <= r.last.y; ++y)
            for (int x = r.first.x; x <= r.last.x; ++x) clipboard.push_back(v[x][y]);
    }
    void clear() {
        for (int y = selection->first.y; y <= selection->last.y; ++y)
            for (int x = selection->first.x; x <= selection->last.x; ++x) v[x][y] = 0;
    }
    // Cells past the field's right or lower edge are dropped, but the index still steps by the
    // full clipboard width. A 3 by 2 block pasted at (19,19) writes columns 19 and 20 only; row 20
    // starts at index 3, and values 2 and 5 are skipped.
    void paste(Cell at) {
        const int lastX = std::min(at.x + clipWidth - 1, kSide);
        const int lastY = std::min(at.y + clipHeight - 1, kSide);
        for (int y = at.y; y <= lastY; ++y)
            for (int x = at.x; x <= lastX; ++x)
                v[x][y] = clipboard[static_cast<std::size_t>((y - at.y) * clipWidth + (x - at.x))];
        // The new selection covers what was written, not the size of the clipboard. It is recorded
        // even when it equals the old one.
        selectionStep = SelectionStep{selection, Region{at, {lastX, lastY}}};
        selection = selectionStep->after;
    }
    // With nothing selected, a flip works on the whole field without the border.
    Region target() const { return selection.value_or(Region{{1, 1}, {kSide, kSide}}); }
    void flip(bool leftToRight) {
        const Region r = target();
        // Reads from a copy, because cells written early are the sources of later ones. Flipping
        // columns 2 to 6 fills 2 from 6 (2 + 6 - 2), while the middle column 4 stays.
        const auto before = v;
        for (int y = r.first.y; y <= r.last.y; ++y)
            for (int x = r.first.x; x <= r.last.x; ++x)
                v[x][y] = leftToRight ? before[r.first.x + r.last.x - x][y]
                                      : before[x][r.first.y + r.last.y - y];
    }
    // Works in two ways: without a selection the whole field shifts and wraps round, with one the
    // block moves and leaves zeros behind.
    void move(int dx, int dy) {
        const auto before = v;
        if (!selection) {
            // Adding kSide before the remainder keeps it from going negative: from column 1 with
            // dx = -1, (0 - 1 + 20) % 20 + 1 gives column 20.
            for (int y = 1; y <= kSide; ++y)
                for (int x = 1; x <= kSide; ++x)
                    v[(x - 1 + dx + kSide) % kSide + 1][(y - 1 + dy + kSide) % kSide + 1] =
                        before[x][y];
            return;
        }
        Region r = *selection;
        // A block that would leave the field even in part does not move at all, and no selection
        // step is recorded.
        if (r.first.x + dx < 1 || r.last.x + dx > kSide || r.first.y + dy < 1 ||
            r.last.y + dy > kSide)
            return;
        // Cleared first, then written from the saved values: the old and new places overlap when
        // the block moves by one cell, and the other order would wipe part of the result.
        clear();
        for (int y = r.first.y; y <= r.last.y; ++y)
            for (int x = r.first.x; x <= r.last.x; ++x) v[x + dx][y + dy] = before[x][y];
        selection = Region{{r.first.x + dx, r.first.y + dy}, {r.last.x + dx, r.last.y + dy}};
        selectionStep = SelectionStep{r, selection};
    }
};

// Every cell holds a material; the border column and row hold values of their own.
MapGrid startingGrid() {
    // A step right moves the index by 3 and a step down by 7, both modulo 10, and the ten codes
    // differ. Neighbours are thus never equal, and a shift or flip by the wrong cell shows. Cell
    // (1,1) gets index 0, which is -2, and (2,1) gets index 3, which is 2.
    const std::int32_t codes[] = {-2, 0, 1, 2, 5, 6, -3, -4, -5, -6};
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kSize; ++y)
        for (int x = 1; x <= MapGrid::kSize; ++x) grid.set(x, y, codes[(3 * x + 7 * y) % 10]);
    return grid;
}

// Runs the real window and the model side by side. Both start from the same grid, a test acts on
// the window through events, changes the model by its own loops, and compares the two with
// expectModel().
class RegionTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        MapGrid grid = startingGrid();
        mainWindow.document().layMap(grid, "Start");
        // Laying the map is a history step itself; without this the counts in the tests would not
        // start from zero.
        mainWindow.document().history()->clear();
        // The model is filled from what the document holds after laying, border included, so both
        // sides begin equal.
        start = mainWindow.document().grid();
        for (int y = 1; y <= MapGrid::kSize; ++y)
            for (int x = 1; x <= MapGrid::kSize; ++x) model.v[x][y] = start.at(x, y);
        // The shortcuts go to the widget that has the focus, so the field must have it before the
        // first key.
        field()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field()->hasFocus());
    }
    // Sends the key to whichever widget has the focus at that moment, so the tests for text boxes
    // can use it as well.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    void keys(std::initializer_list<Qt::Key> list, Qt::KeyboardModifiers modifiers = {}) {
        for (const Qt::Key k : list) key(k, modifiers);
    }
    // A middle-button drag from one cell's middle to another's.
    void middleDrag(Cell from, Cell to) {
        // Cell 6 gives pixel (6 - 1) * 16 + 8 = 88. The middle is well away from the edges, so
        // rounding cannot move the point into a neighbour.
        const auto middleOf = [this](Cell c) {
            return windowPoint((c.x - 1) * 16 + 8, (c.y - 1) * 16 + 8);
        };
        // The events go to the window, not straight to the field, so they take the path that real
        // pointer events take.
        QWindow* window = mainWindow.windowHandle();
        QTest::mouseMove(window, middleOf(from));
        QTest::mousePress(window, Qt::MiddleButton, {}, middleOf(from));
        QTest::mouseMove(window, middleOf(to));
        QTest::mouseRelease(window, Qt::MiddleButton, {}, middleOf(to));
    }
    std::optional<Region> selection() {
        const auto s = mainWindow.document().selection();
        if (!s) return std::nullopt;
        return s->region();
    }
    // The grid, border included, the selection and every field square against the model.
    void expectModel(const std::string& where) {
        SCOPED_TRACE(where);
        const MapGrid& grid = mainWindow.document().grid();
        for (int y = 1; y <= MapGrid::kSize; ++y)
            for (int x = 1; x <= MapGrid::kSize; ++x)
                ASSERT_EQ(grid.at(x, y), model.v[x][y]) << "cell " << x << "," << y;
        EXPECT_EQ(selection(), model.selection);
        // Painted once and then cut into squares, so all cells are checked against the same
        // picture.
        const QImage picture = field()->image();
        for (int y = 1; y <= kSide; ++y)
            for (int x = 1; x <= kSide; ++x)
                ASSERT_EQ(squareOf(picture, x, y), expectedSquare(model.v[x][y]))
                    << "square " << x << "," << y;
    }
    QUndoStack& history() { return *mainWindow.document().history(); }

    Model model;
    MapGrid start;
};

std::string text(Cell c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

// Each step pairs keys or a drag on the window with the same change on the model. The steps build
// on each other's cursor, selection and clipboard, so their order matters. Those that changed a
// value are then undone from last to first and redone in order, with a full comparison after each.
TEST_F(RegionTest, EachOperationMatchesTheModelAndUndoesAndRedoesAsOneStep) {
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<void()> expect;
    };
    const std::vector<Step> steps = {
        {"Shift+arrows select from the cursor",
         [&] {
             // From (1,1) the plain arrows take the cursor to (3,4), where the selection starts;
             // the Shift moves then stretch it to (5,5).
             keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
             keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
         },
         [&] {
             model.selection = Region{{3, 4}, {5, 5}};
         }},
        {"Shift+Home extends from where the selection started",
         [&] { key(Qt::Key_Home, Qt::ShiftModifier); },
         [&] {
             // The cursor goes to column 1 of row 5, while the start stays at (3,4). The region is
             // put in order, so its first corner becomes (1,4).
             model.selection = Region{{1, 4}, {3, 5}};
         }},
        {"Ctrl+C copies", [&] { key(Qt::Key_C, Qt::ControlModifier); }, [&] { model.copy(); }},
        {"Ctrl+V near the corner is cut off and selects what it wrote",
         [&] {
             // Ctrl+End goes to (20,20), and the two arrows to (19,19). Only 2 by 2 cells of the 3
             // by 2 block fit there.
             key(Qt::Key_End, Qt::ControlModifier);
             keys({Qt::Key_Left, Qt::Key_Up});
             key(Qt::Key_V, Qt::ControlModifier);
         },
         [&] {
             model.paste({19, 19});
         }},
        {"X flips the selection left to right", [&] { key(Qt::Key_X); }, [&] { model.flip(true); }},
        {"a middle drag selects, and Y flips top to bottom",
         [&] {
             // Dragged from the lower right to the upper left, to check that the corners are
             // sorted into (2,2) and (6,3).
             middleDrag({6, 3}, {2, 2});
             key(Qt::Key_Y);
         },
         [&] {
             model.selection = Region{{2, 2}, {6, 3}};
             model.flip(false);
         }},
        {"Alt+Up moves the block and its selection", [&] { key(Qt::Key_Up, Qt::AltModifier); },
         [&] { model.move(0, -1); }},
        {"Alt+Up at the edge does nothing", [&] { key(Qt::Key_Up, Qt::AltModifier); }, [&] {}},
        {"Alt+Right moves it on", [&] { key(Qt::Key_Right, Qt::AltModifier); },
         [&] { model.move(1, 0); }},
        {"Ctrl+X copies and clears", [&] { key(Qt::Key_X, Qt::ControlModifier); },
         [&] {
             // The block now stands at (3,1) to (7,2), so the clipboard becomes 5 by 2. The
             // selection stays on the cleared cells.
             model.copy();
             model.clear();
         }},
        {"Escape, then Ctrl+V at the cursor",
         [&] {
             key(Qt::Key_Escape);
             key(Qt::Key_Home, Qt::ControlModifier);
             key(Qt::Key_V, Qt::ControlModifier);
         },
         [&] {
             // Dropped before the paste, so that the recorded step has no selection to go back to,
             // and undoing this paste must leave none.
             model.selection.reset();
             model.paste({1, 1});
         }},
        {"Escape, then X flips the whole field",
         [&] {
             key(Qt::Key_Escape);
             key(Qt::Key_X);
         },
         [&] {
             model.selection.reset();
             model.flip(true);
         }},
        {"Y flips the whole field", [&] { key(Qt::Key_Y); }, [&] { model.flip(false); }},
        {"Alt+Left shifts the field round", [&] { key(Qt::Key_Left, Qt::AltModifier); },
         [&] { model.move(-1, 0); }},
        {"Alt+Right", [&] { key(Qt::Key_Right, Qt::AltModifier); }, [&] { model.move(1, 0); }},
        {"Alt+Up", [&] { key(Qt::Key_Up, Qt::AltModifier); }, [&] { model.move(0, -1); }},
        {"Alt+Down", [&] { key(Qt::Key_Down, Qt::AltModifier); }, [&] { model.move(0, 1); }},
        {"Alt+Down again", [&] { key(Qt::Key_Down, Qt::AltModifier); }, [&] { model.move(0, 1); }},
        {"Ctrl+A selects the whole field, Alt+Left cannot move it",
         [&] {
             // The selection touches all four edges, so the block has no room to move. Without a
             // selection the same key would shift the field round.
             key(Qt::Key_A, Qt::ControlModifier);
             key(Qt::Key_Left, Qt::AltModifier);
         },
         [&] {
             model.selection = Region{{1, 1}, {kSide, kSide}};
         }},
    };

    // What undo and redo need to know about a step: the values on both sides and, where the step
    // carries it, the selection on both sides.
    struct Done {
        std::string name;
        decltype(model.v) before;
        decltype(model.v) after;
        std::optional<Model::SelectionStep> selectionStep;
    };
    std::vector<Done> done;
    for (const Step& step : steps) {
        const auto before = model.v;
        const int count = history().count();
        step.act();
        // Cleared for each step; a selection left from an earlier paste or move would otherwise be
        // recorded with this one too.
        model.selectionStep.reset();
        step.expect();
        expectModel(step.name);
        // Each step starts from the state the last one left, so going on after a mismatch would
        // only report it again and again.
        if (HasFatalFailure()) return;
        // One step exactly when a value changed.
        EXPECT_EQ(history().count(), count + (model.v != before ? 1 : 0)) << step.name;
        // Selecting, copying and a refused move leave no history step, so they must not take up an
        // undo below.
        if (model.v != before) done.push_back({step.name, before, model.v, model.selectionStep});
    }
    // Makes sure that the loops below have steps to work through; with an empty list they would
    // pass without checking anything.
    ASSERT_GT(done.size(), 10u);

    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        key(Qt::Key_Z, Qt::ControlModifier);
        model.v = it->before;
        // Steps that do not carry the selection leave it as the later undo set it, so the model
        // carries it along from step to step.
        if (it->selectionStep) model.selection = it->selectionStep->before;
        expectModel("undo " + it->name);
        if (HasFatalFailure()) return;
    }
    for (const Done& d : done) {
        key(Qt::Key_Y, Qt::ControlModifier);
        model.v = d.after;
        if (d.selectionStep) model.selection = d.selectionStep->after;
        expectModel("redo " + d.name);
        if (HasFatalFailure()) return;
    }
    // Redone last of the steps that carry the selection, the paste at (1, 1) selects again.
    EXPECT_EQ(selection(), (Region{{1, 1}, {5, 2}}));
}

// Follows the selection alone through a paste and a move, two undos and two redos, with the places
// written out instead of taken from the model.
TEST_F(RegionTest, UndoingAPasteOrAMovePutsTheSelectionBack) {
    keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);  // (1,1)-(2,2)
    key(Qt::Key_C, Qt::ControlModifier);
    // The plain arrows move the cursor from (2,2) to (2,5) and leave the selection, which the
    // second undo below has to bring back.
    keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    key(Qt::Key_V, Qt::ControlModifier);  // at (2,5)
    EXPECT_EQ(selection(), (Region{{2, 5}, {3, 6}}));
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(selection(), (Region{{3, 5}, {4, 6}}));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(selection(), (Region{{2, 5}, {3, 6}}));
    // The first undo took back the move; this one takes back the paste and returns to the
    // selection that was there before it.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(selection(), (Region{{1, 1}, {2, 2}}));
    key(Qt::Key_Y, Qt::ControlModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(selection(), (Region{{3, 5}, {4, 6}}));
}

TEST_F(RegionTest, AMiddleClickOnOneCellChangesNothingAndTheSelectionShowsLive) {
    keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
    const Region before{{1, 1}, {2, 2}};
    ASSERT_EQ(selection(), before);
    // The painted widget with its selection frame, kept so that a change to either shows as a
    // difference between images.
    const QImage shownBefore = shown(field());

    // A press and release in one cell moves the cursor but starts no selection, so the old one
    // remains.
    clickCell(9, 9, Qt::MiddleButton);
    EXPECT_EQ(selection(), before);
    EXPECT_EQ(text(field()->cursorCell()), "9,9");
    field()->setCursorCell({2, 2});  // where the Shift moves left it
    EXPECT_EQ(shown(field()), shownBefore);
    EXPECT_EQ(history().count(), 0);

    // Shown while dragging; back on the first cell the drag is a click again.
    QWindow* window = mainWindow.windowHandle();
    // Pixel 8 * 16 + 3 lies in column 9, and 12 * 16 + 3 below in column 13, so the drag covers
    // (9,9) to (13,11).
    QTest::mousePress(window, Qt::MiddleButton, {}, windowPoint(8 * 16 + 3, 8 * 16 + 3));
    QTest::mouseMove(window, windowPoint(12 * 16 + 3, 10 * 16 + 3));
    EXPECT_EQ(selection(), (Region{{9, 9}, {13, 11}}));
    EXPECT_NE(shown(field()), shownBefore);
    // Another pixel of the starting cell: what counts is the cell, not whether the pointer moved.
    // The selection from before the press comes back.
    QTest::mouseMove(window, windowPoint(8 * 16 + 12, 8 * 16 + 12));
    QTest::mouseRelease(window, Qt::MiddleButton, {}, windowPoint(8 * 16 + 12, 8 * 16 + 12));
    EXPECT_EQ(selection(), before);

    // Dragged out of the field, the selection stops at its edge.
    QTest::mousePress(window, Qt::MiddleButton, {}, windowPoint(18 * 16 + 3, 2 * 16 + 3));
    // The field is 320 pixels wide, so x = 330 is past it and counts as column 20; y = 40 is in
    // row 3.
    QTest::mouseMove(window, windowPoint(330, 40));
    QTest::mouseRelease(window, Qt::MiddleButton, {}, windowPoint(330, 40));
    EXPECT_EQ(selection(), (Region{{19, 3}, {20, 3}}));
    EXPECT_EQ(mainWindow.document().grid(), start);
}

// The frame is two one-pixel rings of 4-pixel dashes just inside the selection's edge, counted
// from each ring's top-left corner: the outer one starting black, the inner one white, the
// columns' dashes over the rows' at the corners. Everything else shows the picture.
TEST_F(RegionTest, TheSelectionFrameIsTwoRingsOfDashesOverThePicture) {
    // Without the focus, nothing drawn for it can mix with the frame that is being measured.
    field()->clearFocus();
    ASSERT_FALSE(field()->hasFocus());
    const QImage plain = shown(field());
    // Gives the colour the ring has at a pixel, or nothing when the pixel is not on it. The
    // contains() check is needed because the column and row tests look at one coordinate each and
    // also match beyond the ring's ends.
    const auto onRing = [](QRect ring, int phase, QPoint p) -> std::optional<QRgb> {
        const bool column = p.x() == ring.left() || p.x() == ring.right();
        const bool row = p.y() == ring.top() || p.y() == ring.bottom();
        if (!ring.contains(p) || (!column && !row)) return std::nullopt;
        // On a column the distance runs down from the top, on a row from the left. With phase 0,
        // offsets 0 to 3 are black and 4 to 7 white; phase 1 swaps them.
        const int offset = column ? p.y() - ring.top() : p.x() - ring.left();
        return (offset / 4 + phase) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    };
    // The smallest region, two blocks inside the field, a full column at the right edge and the
    // whole field, where the frame runs along the field's own edge.
    const Region cases[] = {{{1, 1}, {1, 1}},
                            {{3, 2}, {6, 4}},
                            {{7, 9}, {8, 15}},
                            {{20, 1}, {20, 20}},
                            {{1, 1}, {20, 20}}};
    for (const Region& region : cases) {
        SCOPED_TRACE(text(region.first) + " to " + text(region.last));
        mainWindow.document().select(region.first, region.last);
        const QImage framed = shown(field());
        const QRect outer((region.first.x - 1) * 16, (region.first.y - 1) * 16,
                          (region.last.x - region.first.x + 1) * 16,
                          (region.last.y - region.first.y + 1) * 16);
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 320; ++x) {
                // The outer ring is asked first, then the one a pixel further in with its colours
                // swapped. They share no pixel, and one on neither must equal the picture without
                // a selection.
                std::optional<QRgb> dash = onRing(outer, 0, {x, y});
                if (!dash) dash = onRing(outer.adjusted(1, 1, -1, -1), 1, {x, y});
                ASSERT_EQ(framed.pixel(x, y), dash.value_or(plain.pixel(x, y))) << x << "," << y;
            }
        }
    }
}

TEST_F(RegionTest, TheSelectionStaysThroughEditsAndGoesWithOpen) {
    keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
    clickCell(10, 10);
    key(Qt::Key_Space);
    EXPECT_EQ(selection(), (Region{{1, 1}, {2, 2}}));
    key(Qt::Key_Escape);
    EXPECT_EQ(selection(), std::nullopt);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selection(), (Region{{1, 1}, {kSide, kSide}}));

    TempDir dir;
    const std::string path = (dir.path() / "empty.trq").string();
    {
        // The inner block closes the file, so its contents are written out before openMap() reads
        // it.
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(formatMap(MapGrid())));
    }
    // The edits above are unsaved, so opening asks first; Discard lets it go on.
    prompts.closeAnswers.push_back(CloseAnswer::Discard);
    prompts.answers.push_back(QString::fromStdString(path));
    mainWindow.openMap();
    // The whole field was selected before the open, so this shows that the selection does not
    // carry over to the new level.
    EXPECT_EQ(selection(), std::nullopt);
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
}

TEST_F(RegionTest, TextRowsPasteAndMalformedTextChangesNothing) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    key(Qt::Key_End, Qt::ControlModifier);
    // The cursor stands at (19,20), in the last row, so only the first of the two pasted rows
    // fits.
    key(Qt::Key_Left);
    // A space after the comma and CRLF line ends must be accepted. The second row would fall into
    // the border and is cut off.
    clipboard->setText("5, 6\r\n-2,0\r\n");
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(prompts.errors.empty());
    const MapGrid& grid = mainWindow.document().grid();
    EXPECT_EQ(grid.at(19, 20), 5);
    EXPECT_EQ(grid.at(20, 20), 6);
    EXPECT_EQ(grid.at(21, 20), start.at(21, 20));
    EXPECT_EQ(selection(), (Region{{19, 20}, {20, 20}}));

    // A copy is needed, since grid refers to the document's own grid and would change along with
    // it.
    const MapGrid before = grid;
    const int steps = history().count();
    struct Case {
        QString text;
        QString shown;
    };
    // A row shorter than the first, a word, one value too many (20 times "0," and a last 0) and
    // empty text. Each must give its own message and change nothing.
    const Case cases[] = {
        {"1,2\n3\n", "Cannot paste: row 2 has 1 value, and row 1 has 2."},
        {"1,bricks",
         "Cannot paste: \"bricks\" in row 1, column 2 is not a whole number from "
         "-2147483648 to 2147483647."},
        {QString("0,").repeated(20) + "0",
         "Cannot paste: row 1 has 21 values, and the field has "
         "20 columns."},
        {"", "Cannot paste: there are no cells to paste."},
    };
    for (const Case& c : cases) {
        clipboard->setText(c.text);
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(prompts.errors.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(prompts.errors.back().text, c.shown);
        // Cleared so that each case is judged by its own single error.
        prompts.errors.clear();
    }
    // The cell data names 3 by 3 but holds one value. The plain text beside it would paste well,
    // so the error shows that the program's own form comes first and that damage in it does not
    // fall back to the text.
    auto* damaged = new QMimeData;
    damaged->setData("application/x-trellin-cells", "3,3\n1\n");
    damaged->setText("1\n");
    // The clipboard takes ownership of the data, so it must not be deleted here.
    clipboard->setMimeData(damaged);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors.back().text, "Cannot paste: the clipboard's cells are damaged.");
    EXPECT_EQ(grid, before);
    EXPECT_EQ(history().count(), steps);
    EXPECT_EQ(selection(), (Region{{19, 20}, {20, 20}}));
}

TEST_F(RegionTest, CopyPutsBothFormsOnTheClipboard) {
    keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    const MapGrid& g = start;
    // The expected text of one row of the two selected columns, with a comma between the values
    // and a line feed at the end.
    const auto row = [&](int y) { return QString("%1,%2\n").arg(g.at(1, y)).arg(g.at(2, y)); };
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Other programs get the rows alone. The program's own form puts a line with the size, "2,2",
    // before the same rows.
    EXPECT_EQ(data->text(), row(1) + row(2));
    EXPECT_EQ(QString::fromUtf8(data->data("application/x-trellin-cells")),
              "2,2\n" + row(1) + row(2));
}

TEST_F(RegionTest, TextBoxesKeepTheKeysForTheirText) {
    keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);
    // Known text goes in first, so that the check after Ctrl+C proves that the box wrote to the
    // clipboard.
    QGuiApplication::clipboard()->setText("before");
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "12");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    // Moves to the end and drops the selection; otherwise the x would replace the selected text.
    key(Qt::Key_End);
    key(Qt::Key_X);
    key(Qt::Key_Y);
    key(Qt::Key_Left, Qt::AltModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    // The letters were typed instead of flipping the field, Alt+Left moved nothing, and the paste
    // put "12" at the end.
    EXPECT_EQ(box->toPlainText(), "12xy12");

    QLineEdit* column = mainWindow.columnBox();
    column->setFocus(Qt::TabFocusReason);
    key(Qt::Key_X);
    key(Qt::Key_Right, Qt::AltModifier);
    // The box already shows a value, so only the typed letter at its end is checked.
    EXPECT_TRUE(column->text().endsWith("x"));
    EXPECT_EQ(mainWindow.document().grid(), start);
    EXPECT_EQ(history().count(), 0);
    EXPECT_EQ(selection(), (Region{{1, 1}, {2, 2}}));

    // Elsewhere, on a palette button, they act on the field.
    palette()->item(0)->setFocus(Qt::TabFocusReason);
    // A button has no use for the letter, so the shortcut reaches the field: the selected block is
    // flipped, in one step.
    key(Qt::Key_X);
    EXPECT_EQ(history().count(), 1);
}

TEST_F(RegionTest, TheTableTellsWhichCellsAreSelected) {
    // Switched on by the test itself, so the result does not depend on assistive software running.
    QAccessible::setActive(true);
    keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down});
    keys({Qt::Key_Right, Qt::Key_Down}, Qt::ShiftModifier);  // (3,2)-(4,3)
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(field());
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->selectedCellCount(), 4);
    QList<int> places;
    for (QAccessibleInterface* cell : cells->selectedCells()) places << table->indexOfChild(cell);
    // Children are numbered row by row from 0, 20 to a row: cell (3,2) is 1 * 20 + 2 = 22, and
    // (4,3) is 2 * 20 + 3 = 43.
    EXPECT_EQ(places, (QList<int>{22, 23, 42, 43}));
    // cellAt() takes the row first and counts from 0, so (2, 3) is the field's cell (4,3), the
    // last one selected; (3, 3) is just below it.
    EXPECT_TRUE(cells->cellAt(2, 3)->state().selected);
    EXPECT_TRUE(cells->cellAt(2, 3)->tableCellInterface()->isSelected());
    EXPECT_FALSE(cells->cellAt(3, 3)->state().selected);
    // A row counts as selected only when all its cells are, and two of 20 are not enough.
    EXPECT_TRUE(cells->selectedRows().isEmpty());

    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(cells->selectedRowCount(), kSide);
    EXPECT_EQ(cells->selectedColumnCount(), kSide);
    key(Qt::Key_Escape);
    // The same interface is asked again after Escape, so it has to follow the selection as it
    // stands and not as it was when first queried.
    EXPECT_EQ(cells->selectedCellCount(), 0);
    EXPECT_FALSE(cells->cellAt(2, 3)->state().selected);
}

}  // namespace
}  // namespace trellin
