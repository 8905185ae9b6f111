// SPDX-License-Identifier: MIT
// Line, rectangle and fill on Shift, Ctrl+Shift and Ctrl presses, through the window's real
// event path, against expected grids and pictures.
#include "editor/field/tools.h"

#include <QUndoStack>
#include <functional>
#include <string>

#include "editor_fixture.h"
#include "level/grid/strokes.h"
#include "qtest_pointer.h"

namespace trellin {
namespace {

// Sends mouse presses with modifiers to the editor window and compares the document's grid, and
// often the drawn field, with what the stroke should give. The table pairs a function that makes
// the presses with one that edits a fresh grid into the expected result, and a single
// parameterised test runs each pair. Line and rectangle start from the document's anchor, which an
// earlier press or stroke sets, so the order of presses within a case matters. Separate tests
// cover the anchor, presses off the field and strokes that change nothing. The last test needs no
// window: it calls the tool functions directly.
constexpr Qt::KeyboardModifiers kLine = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kRectangle = Qt::ShiftModifier | Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kFill = Qt::ControlModifier;

// Declared ahead because the two types refer to each other: the fixture takes StrokeCase as its
// parameter type, and StrokeCase holds a function that takes the fixture.
struct StrokeCase;

// WithParamInterface is added beside EditorTest, since TestWithParam would bring in a second Test
// base. The using lines make the named fixture members public, because the table's lambdas are not
// members and reach them through a ToolsTest reference.
class ToolsTest : public EditorTest, public ::testing::WithParamInterface<StrokeCase> {
public:
    void SetUp() override {
        EditorTest::SetUp();
        // Comes after the base's SetUp because windowHandle() is null until the widget has a
        // native window.
        startPointerAfresh(mainWindow.windowHandle());
    }

    using EditorTest::clickCell;
    using EditorTest::clickWith;
    using EditorTest::mainWindow;
    using EditorTest::select;

public:
    // Every field square shows the tile of its cell's value.
    void expectPictureOf(const MapGrid& grid) {
        // A case that draws nothing has no picture and would fail here, so table cases must change
        // the field.
        ASSERT_TRUE(mainWindow.document().picture().exists());
        const QImage picture = shown(field());
        for (int y = 1; y <= MapGrid::kField; ++y) {
            for (int x = 1; x <= MapGrid::kField; ++x) {
                // Stops at the first wrong square, which avoids up to 400 messages for one fault.
                // ASSERT leaves this helper only; the calling test goes on.
                ASSERT_EQ(squareOf(picture, x, y), expectedSquare(grid.at(x, y)))
                    << "cell " << x << "," << y;
            }
        }
    }
};

// Later calls overwrite earlier ones, so expected grids are built from the widest area inwards to
// the exceptions.
void setAll(MapGrid& grid, const std::vector<Cell>& cells, int value) {
    for (const Cell c : cells) grid.set(c.x, c.y, value);
}

struct StrokeCase {
    std::string name;
    // Runs on a window just set up: an empty field, no anchor, and the material that lays 5
    // picked.
    std::function<void(ToolsTest&)> input;
    std::function<void(MapGrid&)> expected;  // changes to a fresh grid
};

// GoogleTest finds this by its name and signature and shows the case name; without it a failing
// parameter would be printed as raw bytes.
void PrintTo(const StrokeCase& c, std::ostream* out) { *out << c.name; }

// select() takes a position while the expected grids hold cell values, and the two differ:
// select(5) lays 6, select(9) lays -6 and select(0) lays -2.
std::vector<StrokeCase> strokeCases() {
    using T = ToolsTest;
    std::vector<StrokeCase> cases;
    // One line per octant from (10, 10); slopes of 1/3 have one nearest cell per step.
    const std::vector<std::pair<Cell, std::vector<Cell>>> octants = {
        {{13, 11}, {{11, 10}, {12, 11}}}, {{11, 13}, {{10, 11}, {11, 12}}},
        {{9, 13}, {{10, 11}, {9, 12}}},   {{7, 11}, {{9, 10}, {8, 11}}},
        {{7, 9}, {{9, 10}, {8, 9}}},      {{9, 7}, {{10, 9}, {9, 8}}},
        {{11, 7}, {{10, 9}, {11, 8}}},    {{13, 9}, {{11, 10}, {12, 9}}},
    };
    int octant = 0;
    // Traced for the end (13, 11): y rises by 1/3 for each column, so column 11 is at 10.33 and
    // takes row 10, and column 12 is at 10.67 and takes row 11. No point falls halfway, so the
    // result doesn't hang on a rounding rule.
    for (const auto& [end, middle] : octants) {
        cases.push_back({"LineOctant" + std::to_string(++octant),
                         [end](T& t) {
                             // The plain press lays the first cell and sets the anchor the line
                             // starts from.
                             t.clickCell(10, 10);
                             t.clickWith(kLine, end.x, end.y);
                         },
                         [end, middle](MapGrid& g) {
                             setAll(g, middle, 5);
                             setAll(g, {{10, 10}, end}, 5);
                         }});
    }
    cases.push_back({"RightButtonLineClearsBricks",
                     [](T& t) {
                         // Fills the empty field with bricks first, so that the clearing shows.
                         t.clickWith(kFill, 1, 1);
                         // A right press clears its cell and sets the anchor as a left one does.
                         t.clickCell(3, 20, Qt::RightButton);
                         t.clickWith(kLine, 18, 20, Qt::RightButton);
                     },
                     [](MapGrid& g) {
                         setAll(g, rectangleCells({1, 1}, {20, 20}), 5);
                         setAll(g, rectangleCells({3, 20}, {18, 20}), 0);
                     }});
    int corners = 0;
    // The same rectangle dragged out from each of its four corners; the expected cells stay the
    // same, so the order of the corners must not matter.
    for (const auto& [a, b] : std::vector<std::pair<Cell, Cell>>{
             {{3, 4}, {5, 6}}, {{5, 6}, {3, 4}}, {{5, 4}, {3, 6}}, {{3, 6}, {5, 4}}}) {
        cases.push_back({"RectangleCorners" + std::to_string(++corners),
                         [a, b](T& t) {
                             t.select(5);
                             t.clickCell(a.x, a.y);
                             t.clickWith(kRectangle, b.x, b.y);
                         },
                         [](MapGrid& g) {
                             setAll(g, rectangleCells({3, 4}, {5, 6}), 6);
                         }});
    }
    cases.push_back({"FillEnclosedThenOpenArea",
                     [](T& t) {
                         // The 3 by 3 block of bricks loses its middle, so the fill at (3, 3)
                         // reaches that one cell. The second fill starts outside and takes the
                         // other 400 - 9 = 391 cells, stopping at the ring.
                         t.clickCell(2, 2);
                         t.clickWith(kRectangle, 4, 4);
                         t.clickCell(3, 3, Qt::RightButton);  // a ring of bricks round a hole
                         t.select(5);
                         t.clickWith(kFill, 3, 3);
                         t.select(9);
                         t.clickWith(kFill, 20, 1);
                     },
                     [](MapGrid& g) {
                         // The order counts: the whole field, then the block over it, then the
                         // hole in the block.
                         setAll(g, rectangleCells({1, 1}, {20, 20}), -6);
                         setAll(g, rectangleCells({2, 2}, {4, 4}), 5);
                         g.set(3, 3, 6);
                     }});
    cases.push_back({"RightButtonFillClearsItsAreaOnly",
                     [](T& t) {
                         // Column 1 becomes a wall of bricks, so the left fill takes columns 2 to
                         // 20. The right fill then clears the wall and must stop at the filled
                         // cells, which leaves column 1 at 0 as in a fresh grid.
                         t.clickCell(1, 1);
                         t.clickWith(kLine, 1, 20);
                         t.select(0);
                         t.clickWith(kFill, 2, 1);
                         t.clickWith(kFill, 1, 5, Qt::RightButton);
                     },
                     [](MapGrid& g) {
                         setAll(g, rectangleCells({2, 1}, {20, 20}), -2);
                     }});
    cases.push_back({"RightButtonRectangle",
                     [](T& t) {
                         t.clickWith(kFill, 9, 9);
                         // The anchor is the lower left corner and the next press the upper right,
                         // so rows run against columns. A frame of bricks one cell wide is left.
                         t.clickCell(2, 19, Qt::RightButton);
                         t.clickWith(kRectangle, 19, 2, Qt::RightButton);
                     },
                     [](MapGrid& g) {
                         setAll(g, rectangleCells({1, 1}, {20, 20}), 5);
                         setAll(g, rectangleCells({2, 2}, {19, 19}), 0);
                     }});
    cases.push_back({"LineWithNoAnchorIsAPlainPress", [](T& t) { t.clickWith(kLine, 7, 8); },
                     [](MapGrid& g) { g.set(7, 8, 5); }});
    cases.push_back({"RectangleWithNoAnchorIsAPlainPress",
                     [](T& t) { t.clickWith(kRectangle, 20, 19); },
                     [](MapGrid& g) { g.set(20, 19, 5); }});
    return cases;
}

// The grid and the drawn squares are checked apart, so a stroke stored rightly but drawn wrongly
// still fails.
TEST_P(ToolsTest, StrokeLaysItsCellsAndDrawsThem) {
    GetParam().input(*this);
    MapGrid expected;
    GetParam().expected(expected);
    EXPECT_EQ(mainWindow.document().grid(), expected);
    expectPictureOf(expected);
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Strokes, ToolsTest, ::testing::ValuesIn(strokeCases()),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

using ToolsEdgeTest = ToolsTest;

// Plain TEST_F tests on the same fixture: they have no parameter, so GetParam must not be called
// in them.
TEST_F(ToolsEdgeTest, AnchorIsTheFieldCellOfTheLastPressOrStroke) {
    EXPECT_FALSE(mainWindow.document().anchor());
    clickCell(4, 4, Qt::MiddleButton);
    EXPECT_FALSE(mainWindow.document().anchor());
    clickCell(4, 4, Qt::RightButton);
    EXPECT_EQ(mainWindow.document().anchor(), (Cell{4, 4}));
    // The fill covers the field but leaves the anchor at the cell pressed.
    clickWith(kFill, 9, 2);
    EXPECT_EQ(mainWindow.document().anchor(), (Cell{9, 2}));
    clickCell(1, 1, Qt::RightButton);
    clickWith(kLine, 1, 3, Qt::RightButton);
    EXPECT_EQ(mainWindow.document().anchor(), (Cell{1, 3}));
    // Starts from (1, 3), the end of the clearing line, and lays bricks on it again. Of the three
    // cells cleared in column 1, just (1, 1) and (1, 2) stay 0.
    clickWith(kLine, 3, 3);
    MapGrid expected;
    setAll(expected, rectangleCells({1, 1}, {20, 20}), 5);
    setAll(expected, {{1, 1}, {1, 2}}, 0);
    EXPECT_EQ(mainWindow.document().grid(), expected);
}

TEST_F(ToolsEdgeTest, PressOutsideTheFieldWithAModifierDoesNothing) {
    // Dragging with the left button held takes the current cell to column 21.
    moveTo(8, 8);
    // Lays 5 at (1, 1), sets the anchor there and makes the one undo step counted below.
    press(Qt::LeftButton, 8, 8);
    moveTo(330, 8);
    // The rest means something only if the current cell really lies off the field.
    ASSERT_EQ(mainWindow.currentCell(), (Cell{21, 1}));
    // Taken after the drag, so a difference later can come only from the presses that follow.
    const QImage before = field()->image();
    for (Qt::KeyboardModifiers m : {kLine, kRectangle, kFill}) {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
            QTest::mousePress(mainWindow.windowHandle(), b, m, windowPoint(330, 8));
            QTest::mouseRelease(mainWindow.windowHandle(), b, m, windowPoint(330, 8));
        }
    }
    MapGrid expected;
    expected.set(1, 1, 5);
    EXPECT_EQ(mainWindow.document().grid(), expected);
    EXPECT_EQ(field()->image(), before);
    // With this anchor in place, a press that was not turned down would have drawn a line or
    // rectangle out to column 21.
    EXPECT_EQ(mainWindow.document().anchor(), (Cell{1, 1}));
    EXPECT_EQ(mainWindow.document().history()->count(), 1);
    // Ends the drag begun above, so the left button isn't still held when the test ends.
    release(Qt::LeftButton, 330, 8);
}

TEST_F(ToolsEdgeTest, AStrokeThatDrawsNothingNewChangesNothing) {
    clickWith(kFill, 5, 5, Qt::RightButton);  // 0 over 0, before the picture exists
    EXPECT_FALSE(mainWindow.document().picture().exists());
    EXPECT_EQ(mainWindow.document().history()->count(), 0);
    // Bricks over an empty field: the one stroke here that changes cells, and so the one undo
    // step.
    clickWith(kFill, 5, 5);
    const QImage full = field()->image();
    // Fill, line and rectangle in turn lay 5 over 5; neither the history nor the image may change.
    clickWith(kFill, 20, 20);
    clickWith(kLine, 1, 1);
    clickWith(kRectangle, 20, 20);
    EXPECT_EQ(mainWindow.document().history()->count(), 1);
    EXPECT_EQ(field()->image(), full);
}

TEST(Tools, ModifiersChooseTheToolAndButtonsTheMaterial) {
    MapGrid grid;
    // A lone brick among spaces, so a fill started on it covers just (3, 3).
    grid.set(3, 3, 5);
    struct Case {
        const char* name;
        Cell at;
        std::optional<Cell> anchor;
        Qt::KeyboardModifiers modifiers;
        std::optional<Tool> tool;  // none: the press does nothing
        // The stroke's cells written out in order, so the order is checked too: a rectangle goes
        // row by row.
        std::string cells;
    };
    // A plain press is passed through wherever it is, even at (0, 30), while the tools with
    // modifiers give no stroke off the field. Shift without an anchor falls back to a plain press.
    const Case cases[] = {
        {"plain", {3, 3}, std::nullopt, {}, Tool::Lay, "(3,3)"},
        {"plain off the grid", {0, 30}, {{1, 1}}, {}, Tool::Lay, "(0,30)"},
        {"plain in the border", {21, 4}, std::nullopt, {}, Tool::Lay, "(21,4)"},
        {"Shift with no anchor", {4, 4}, std::nullopt, kLine, Tool::Lay, "(4,4)"},
        {"Shift", {4, 1}, {{1, 1}}, kLine, Tool::Line, "(1,1)(2,1)(3,1)(4,1)"},
        {"Ctrl+Shift", {2, 2}, {{1, 1}}, kRectangle, Tool::Rectangle, "(1,1)(2,1)(1,2)(2,2)"},
        {"Ctrl", {3, 3}, {{1, 1}}, kFill, Tool::Fill, "(3,3)"},
        {"Ctrl off the field", {21, 3}, {{1, 1}}, kFill, std::nullopt, ""},
        {"Shift off the field", {3, 0}, {{1, 1}}, kLine, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Stroke> stroke = strokeOf(grid, toolOf(c.modifiers), c.at, c.anchor);
        // Checked before the values are read: a mismatch ends the test here, so neither optional
        // is read while empty.
        ASSERT_EQ(stroke.has_value(), c.tool.has_value());
        if (!stroke) continue;
        EXPECT_EQ(stroke->tool, *c.tool);
        std::string cells;
        for (const Cell& cell : stroke->cells)
            cells += "(" + std::to_string(cell.x) + "," + std::to_string(cell.y) + ")";
        EXPECT_EQ(cells, c.cells);
    }
    EXPECT_EQ(positionLaidBy(Qt::LeftButton, 7), 7);
    // The right button lays space whatever position is picked; the middle and back buttons lay
    // nothing.
    EXPECT_EQ(positionLaidBy(Qt::RightButton, 7), kSpacePosition);
    EXPECT_EQ(positionLaidBy(Qt::MiddleButton, 7), std::nullopt);
    EXPECT_EQ(positionLaidBy(Qt::BackButton, 7), std::nullopt);
}

}  // namespace
}  // namespace trellin
