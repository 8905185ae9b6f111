// SPDX-License-Identifier: MIT
#include <QPushButton>

#include "editor_fixture.h"

namespace trellin {
namespace {

using PointerTest = EditorTest;

// QImage::pixel returns alpha in the top byte, so only fully opaque white equals this value.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Skips the pixels that cellOfPoint places in `except` and stops at the first other pixel that
// isn't white. An `except` off the grid, such as {0, 0} or {-99, -99}, matches no pixel, so then
// the whole image must be white. The image must be at least 320 pixels each way.
bool allWhiteExcept(const QImage& field, Cell except) {
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (cellOfPoint(x, y) == except) continue;
            if (field.pixel(x, y) != kWhite) return false;
        }
    }
    return true;
}

TEST_F(PointerTest, MovementShowsTheCellUnderThePointer) {
    struct Case {
        int px, py;
        const char* column;
        const char* row;
    };
    // Cells are 16 pixels wide and count from 1, so the cell is the pixel divided by 16, plus one:
    // 319 gives 19 + 1 = 20, and 200 gives 12 + 1 = 13. Pixels 15 and 16 lie on either side of the
    // first cell border.
    const Case cases[] = {{0, 0, "1", "1"},
                          {319, 319, "20", "20"},
                          {16, 15, "2", "1"},
                          {100, 200, "7", "13"},
                          {15, 16, "1", "2"}};
    for (const Case& c : cases) {
        moveTo(c.px, c.py);
        EXPECT_EQ(columnText(), c.column) << c.px;
        EXPECT_EQ(rowText(), c.row) << c.py;
        EXPECT_EQ(mainWindow.currentCell(), cellOfPoint(c.px, c.py));
    }
}

TEST_F(PointerTest, LeftButtonHeldKeepsTrackingOutsideTheField) {
    moveTo(5, 5);
    press(Qt::LeftButton, 5, 5);
    // The division drops the fraction towards zero: -20 / 16 is -1, plus one gives column 0.
    // Rounding down would give -1 here. In the same way 340 / 16 is 21, which gives row 22.
    moveTo(-20, 340);
    EXPECT_EQ(columnText(), "0");
    EXPECT_EQ(rowText(), "22");
    moveTo(-40, 400);
    EXPECT_EQ(columnText(), "-1");
    EXPECT_EQ(rowText(), "26");

    // The cell is off the grid: a right press there changes nothing.
    const QImage before = shown(field());
    press(Qt::RightButton, -40, 400);
    MapGrid expected;
    // The left press at (5, 5) laid code 5 in cell 1, 1. That must stay the only change after the
    // drag and the right press.
    expected.set(1, 1, 5);
    EXPECT_EQ(mainWindow.document().grid(), expected);
    EXPECT_EQ(shown(field()), before);
    // Both buttons are still down here, and QTest would carry them into later tests as held.
    release(Qt::RightButton, -40, 400);
    release(Qt::LeftButton, -40, 400);
}

TEST_F(PointerTest, OtherButtonsHeldDoNotTrackOutsideTheField) {
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        moveTo(5, 5);
        press(button, 5, 5);
        moveTo(-20, -20);
        // The labels keep the last cell inside the field. Had the move been tracked, both would
        // read 0.
        EXPECT_EQ(columnText(), "1");
        EXPECT_EQ(rowText(), "1");
        release(button, -20, -20);
    }
}

TEST_F(PointerTest, LeftPressLaysTheSelectedMaterialAndDrawsItsTile) {
    const MapGrid fresh;
    MapGrid expected;
    for (const Material& m : materials()) {
        select(m.position);
        // Position plus one gives every material a column of its own in row 3, so no press
        // overwrites another's tile.
        clickCell(m.position + 1, 3);
        expected.set(m.position + 1, 3, m.code);
    }
    EXPECT_EQ(mainWindow.document().grid(), expected);
    // The picture is taken after all the presses, so a later press that spoils an earlier tile is
    // caught too.
    const QImage picture = shown(field());
    for (const Material& m : materials()) {
        SCOPED_TRACE(m.position);
        EXPECT_EQ(squareOf(picture, m.position + 1, 3), expectedSquare(m.code));
    }
    // Guards the comparison above: if no material laid anything, both grids would be fresh and
    // equal.
    EXPECT_NE(mainWindow.document().grid(), fresh);
}

TEST_F(PointerTest, ConcreteIsBlackWithAWhiteBottomLine) {
    select(5);
    clickCell(4, 6);
    EXPECT_EQ(mainWindow.document().grid().at(4, 6), 6);
    const QImage square = squareOf(shown(field()), 4, 6);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Rows 0 to 13 of the square are black, rows 14 and 15 white. The assertion stops at
            // the first wrong pixel instead of reporting up to 256.
            ASSERT_EQ(square.pixel(x, y), y >= 14 ? kWhite : 0xFF000000) << x << "," << y;
        }
    }
}

TEST_F(PointerTest, RightPressClearsTheCellWhateverIsSelected) {
    clickCell(2, 2);
    // The cell must hold something first, or the right press would have nothing to clear. Code 5
    // comes from position 4, which is selected without any call to select.
    ASSERT_EQ(mainWindow.document().grid().at(2, 2), 5);
    clickCell(2, 2, Qt::RightButton);
    EXPECT_EQ(mainWindow.document().grid().at(2, 2), 0);
    EXPECT_TRUE(allWhiteExcept(shown(field()), {0, 0}));
    // The right press lays the space material without selecting it: the palette stays at position
    // 4.
    EXPECT_EQ(palette()->itemIndex(), 4);
    // Drawing the space material gave its swatch a white picture.
    EXPECT_TRUE(allWhiteExcept(shown(control("Image3")).scaled(320, 320), {0, 0}));
}

TEST_F(PointerTest, MiddlePressChangesNothing) {
    clickCell(7, 7, Qt::MiddleButton);
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
    // Presses that act bring the picture into being, so an ignored one must not leave even a blank
    // picture behind.
    EXPECT_FALSE(mainWindow.document().picture().exists());
}

TEST_F(PointerTest, FieldShowsTheBevelUntilTheFirstPressThenTurnsWhite) {
    const QImage before = shown(field());
    const QPalette& colours = mainWindow.palette();
    EXPECT_EQ(before.pixel(0, 0), colours.color(QPalette::Dark).rgb());
    // The dark edge runs along the top and left up to pixel 318. The light edge takes the last
    // column and row, 319.
    EXPECT_EQ(before.pixel(0, 318), colours.color(QPalette::Dark).rgb());
    EXPECT_EQ(before.pixel(318, 0), colours.color(QPalette::Dark).rgb());
    EXPECT_EQ(before.pixel(319, 5), colours.color(QPalette::Light).rgb());
    EXPECT_EQ(before.pixel(5, 319), colours.color(QPalette::Light).rgb());
    EXPECT_EQ(before.pixel(160, 160), colours.color(QPalette::Window).rgb());

    select(9);
    clickCell(10, 10);
    const QImage after = shown(field());
    EXPECT_TRUE(allWhiteExcept(after, {10, 10}));
    // Codes can be negative: position 9 lays -6.
    EXPECT_EQ(squareOf(after, 10, 10), expectedSquare(-6));
}

TEST_F(PointerTest, PressingTwiceWithoutMovingActsTwice) {
    clickCell(3, 3);
    select(5);
    // (40, 40) lies in cell 3, 3, since 40 / 16 is 2, plus one. The cell already holds 5 from the
    // first click, so only a second press that acts can turn it into 6.
    QTest::mouseDClick(field(), Qt::LeftButton, {}, QPoint(40, 40));
    // A double click leaves the button down as far as QTest knows; later tests need it up.
    QTest::mouseRelease(field(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(mainWindow.document().grid().at(3, 3), 6);
    EXPECT_EQ(squareOf(shown(field()), 3, 3), expectedSquare(6));
}

TEST_F(PointerTest, PressBeforeAnyMovementChangesNothing) {
    ASSERT_EQ(mainWindow.currentCell(), Cell());
    // Calls the window directly, because a simulated click would carry a pointer position with it.
    mainWindow.pressCell(Qt::LeftButton);
    mainWindow.pressCell(Qt::RightButton);
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
    EXPECT_FALSE(mainWindow.document().picture().exists());
}

// The keys move the cell cursor, and the current cell with it, under a pointer left still;
// a click there still acts on the cell under the pointer, with every tool. A document given
// the same presses at the pointer's cells says what the field must hold.
TEST_F(PointerTest, AClickActsUnderThePointerWhereverTheKeysLeftTheCursor) {
    struct Stroke {
        Cell cell;
        int position;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    };
    const Stroke strokes[] = {
        {{5, 5}, 4, Qt::LeftButton, {}},
        {{9, 5}, 4, Qt::LeftButton, Qt::ShiftModifier},
        {{12, 12}, 5, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier},
        {{10, 10}, 4, Qt::RightButton, Qt::ControlModifier},
        {{3, 3}, 9, Qt::LeftButton, {}},
    };
    FieldDocument expected;
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(std::to_string(s.cell.x) + "," + std::to_string(s.cell.y));
        select(s.position);
        // The middle of the cell: for cell 5 this is 4 * 16 + 8 = 72, and 72 / 16 + 1 is 5 again.
        const QPoint pointer = windowPoint((s.cell.x - 1) * 16 + 8, (s.cell.y - 1) * 16 + 8);
        QTest::mouseMove(mainWindow.windowHandle(), pointer);
        // Tab from this button brings the focus to the field, so the field gets it by keyboard and
        // the pointer stays where it is.
        mainWindow.makeLevelButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(field()->hasFocus());
        QTest::keyClick(field(), Qt::Key_Right);
        // Without a current cell that differs from the pointer's, the click below would prove
        // nothing.
        ASSERT_NE(mainWindow.currentCell(), s.cell);
        // Sent to the window at the pointer's position, not to the field, so that Qt finds the
        // target as it does for a real click.
        QTest::mousePress(mainWindow.windowHandle(), s.button, s.modifiers, pointer);
        QTest::mouseRelease(mainWindow.windowHandle(), s.button, s.modifiers, pointer);
        // A right press counts as the space material whatever is selected, and the modifiers still
        // choose its tool.
        expected.press(s.cell, materialAt(s.button == Qt::LeftButton ? s.position : kSpacePosition),
                       toolOf(s.modifiers));
        ASSERT_EQ(mainWindow.document().grid(), expected.grid());
        EXPECT_EQ(mainWindow.currentCell(), s.cell);
        EXPECT_EQ(field()->cursorCell(), s.cell);
        EXPECT_EQ(columnText(), QString::number(s.cell.x));
        EXPECT_EQ(rowText(), QString::number(s.cell.y));
    }
}

TEST_F(PointerTest, PressOffTheFieldWritesOnlyGridCellsAndDrawsNothing) {
    struct Case {
        int px, py;
        bool written;
    };
    // Pixel positions the left button can drag the pointer to.
    const Case cases[] = {{325, 5, true},  {5, 340, true},  {345, 345, true}, {355, 5, false},
                          {5, 360, false}, {-20, 5, false}, {5, -20, false},  {-100, -100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        // A new window for every case: the grid starts empty, and trackPointer alone sets the
        // current cell.
        MainWindow window(prompts);
        window.trackPointer(c.px, c.py);
        const Cell cell = window.currentCell();
        window.pressCell(Qt::LeftButton);
        MapGrid expected;
        // Cells 21 and 22 lie beyond the 20 shown but still take the write: 325 gives 21 and 345
        // gives 22. Cell 23, from 355, and cell 0, from -20, do not.
        if (c.written) expected.set(cell.x, cell.y, 5);
        EXPECT_EQ(window.document().grid(), expected);
        if (c.written) {
            // {-99, -99} matches no pixel, so the field must be white all over, with no tile
            // drawn.
            EXPECT_TRUE(allWhiteExcept(window.fieldView()->image(), {-99, -99}));
        }
    }
}

}  // namespace
}  // namespace trellin
