// SPDX-License-Identifier: MIT
// The field under the keyboard: the cell cursor, its keys as the pointer's twins, the digit
// keys for materials, and the field as Qt's accessibility gives it to screen readers.
#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QUndoStack>
#include <algorithm>
#include <string>

#include "editor/commands/command_table.h"
#include "editor/field/announcer.h"
#include "editor/window/command_line.h"
#include "editor/window/swatch.h"
#include "editor/window/window_layout.h"
#include "editor_fixture.h"

namespace trellin {
namespace {

// Sends keys to the widget that has the focus and compares the outcome with the pointer's, with
// the grid, the spoken words and the accessibility tree. Tests therefore set the focus before they
// type.
class KeyboardTest : public EditorTest {
protected:
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void focusField() {
        field()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field()->hasFocus());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    const MapGrid& grid() { return mainWindow.document().grid(); }
    // What the window has put on the screen under `widget`, where shown() paints it anew.
    QImage onScreen(QWidget* widget) {
        const QPoint origin = widget->mapTo(&mainWindow, QPoint(0, 0));
        // Reads the pixels already on the screen. Comparing them with shown() reveals a change
        // that was made without asking for a repaint.
        return mainWindow.screen()
            ->grabWindow(mainWindow.winId(), origin.x(), origin.y(), widget->width(),
                         widget->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// Makes cells comparable as text, so a failed check prints readable places such as "5,7".
std::string text(Cell c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

// The steps form one walk, each starting where the last ended: End goes from (2, 2) to (20, 2),
// PageDown to (20, 20), Home to (1, 20). Keys at an edge leave the cursor where it is. The keypad
// modifier makes no difference, while Alt turns the key away.
TEST_F(KeyboardTest, CursorKeysMoveTheCursorWithoutWrappingAndItIsTheCurrentCell) {
    EXPECT_EQ(text(field()->cursorCell()), "1,1");
    focusField();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Cell expected;
    };
    const Step steps[] = {
        {Qt::Key_Left, {}, {1, 1}},
        {Qt::Key_Up, {}, {1, 1}},
        {Qt::Key_Right, {}, {2, 1}},
        {Qt::Key_Down, {}, {2, 2}},
        {Qt::Key_End, {}, {20, 2}},
        {Qt::Key_Right, {}, {20, 2}},
        {Qt::Key_PageDown, {}, {20, 20}},
        {Qt::Key_Down, {}, {20, 20}},
        {Qt::Key_Home, {}, {1, 20}},
        {Qt::Key_PageUp, {}, {1, 1}},
        {Qt::Key_Right, Qt::KeypadModifier, {2, 1}},
        {Qt::Key_End, Qt::ControlModifier, {20, 20}},
        {Qt::Key_Left, {}, {19, 20}},
        {Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {Qt::Key_Down, Qt::AltModifier, {1, 1}},  // not a cursor key
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key).toString().toStdString());
        key(s.key, s.modifiers);
        EXPECT_EQ(text(field()->cursorCell()), text(s.expected));
        EXPECT_EQ(text(mainWindow.currentCell()), text(s.expected));
        // The two boxes have to follow the keyboard's cell just as they follow the pointer's.
        EXPECT_EQ(columnText(), QString::number(s.expected.x));
        EXPECT_EQ(rowText(), QString::number(s.expected.y));
        EXPECT_TRUE(field()->hasFocus());
    }
    // Moving the cursor is no step, so undo never has to walk through movements.
    EXPECT_EQ(mainWindow.document().history()->count(), 0);
}

TEST_F(KeyboardTest, APressMovesTheCursorAndLeavesTheFocusWhereItWas) {
    QWidget* item = palette()->item(4);
    // A palette item has the focus at start, which the rest of the test relies on.
    ASSERT_EQ(QApplication::focusWidget(), item);
    clickCell(5, 7);
    EXPECT_EQ(QApplication::focusWidget(), item);
    EXPECT_EQ(text(field()->cursorCell()), "5,7");
    // Down moves the palette from position 4 to 5 and not the cursor, which proves that the press
    // left the focus alone.
    key(Qt::Key_Down);  // still the palette's key
    EXPECT_EQ(palette()->itemIndex(), 5);
    EXPECT_EQ(text(field()->cursorCell()), "5,7");
    // Tab from there reaches the field with the cursor where the press left it.
    mainWindow.makeLevelButton()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field());
    key(Qt::Key_Space);
    // Space lays the material just chosen, in the cell that was pressed, so pointer and keyboard
    // share one cursor.
    EXPECT_EQ(grid().at(5, 7), materialAt(5).code);
}

// Each stroke once by the pointer and once by its key twin, from the same start: the same
// cells and the same steps of the history.
TEST_F(KeyboardTest, SpaceEnterDeleteAndBackspaceAreThePointersTwins) {
    // One action told in both ways: the button and the key are meant to do the same at `cell`,
    // with the same modifiers and the material at `position`.
    struct Stroke {
        Cell cell;
        int position;
        Qt::MouseButton button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Stroke strokes[] = {
        {{3, 3}, 4, Qt::LeftButton, Qt::Key_Space, {}},
        {{3, 10}, 5, Qt::LeftButton, Qt::Key_Space, Qt::ShiftModifier},
        {{8, 12}, 3, Qt::LeftButton, Qt::Key_Return, ctrlShift},
        {{15, 15}, 2, Qt::LeftButton, Qt::Key_Enter, Qt::ControlModifier},
        {{3, 5}, 0, Qt::RightButton, Qt::Key_Delete, {}},
        {{10, 5}, 0, Qt::RightButton, Qt::Key_Backspace, Qt::ShiftModifier},
        {{12, 12}, 0, Qt::RightButton, Qt::Key_Delete, ctrlShift},
        {{1, 1}, 0, Qt::RightButton, Qt::Key_Backspace, Qt::ControlModifier},
        {{6, 6}, 9, Qt::LeftButton, Qt::Key_Enter, Qt::KeypadModifier},
        {{6, 6}, 9, Qt::LeftButton, Qt::Key_Space, {}},  // what the cell already holds
        {{20, 20}, 6, Qt::LeftButton, Qt::Key_Space, Qt::ShiftModifier},
    };
    QUndoStack* history = mainWindow.document().history();
    std::vector<MapGrid> grids;
    std::vector<int> steps;
    // The pointer's pass notes the grid and the history index after each stroke. The order
    // matters, because each stroke works on what the earlier ones left.
    for (const Stroke& s : strokes) {
        select(s.position);
        clickWith(s.modifiers, s.cell.x, s.cell.y, s.button);
        grids.push_back(grid());
        steps.push_back(history->index());
    }
    // Makes sure that the strokes really changed the field; otherwise two passes that did nothing
    // would agree.
    ASSERT_GT(steps.back(), 5);
    // Undoes everything, so the keys start from the same empty grid as the pointer did.
    history->setIndex(0);
    focusField();
    for (std::size_t i = 0; i < std::size(strokes); ++i) {
        const Stroke& s = strokes[i];
        SCOPED_TRACE(i);
        palette()->setItemIndex(s.position);
        // The keys act at the cursor, so it is put where the pointer had clicked.
        field()->setCursorCell(s.cell);
        key(s.key, s.modifiers);
        EXPECT_TRUE(grid() == grids[i]);
        // Comparing the index too shows that a key makes as many steps as its twin, and none where
        // the cell already holds the material.
        EXPECT_EQ(history->index(), steps[i]);
    }
    // Alt belongs to the window, and a held key is one press.
    const int index = history->index();
    field()->setCursorCell({9, 9});
    key(Qt::Key_Space, Qt::AltModifier);
    QTest::keyPress(field(), Qt::Key_Delete);
    QTest::keyEvent(QTest::Press, field(), Qt::Key_Space, Qt::NoModifier);
    // The last argument marks the event as auto-repeat, as the system sends it while a key is held
    // down.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(field(), &repeated);
    EXPECT_EQ(history->index(), index + 2);  // the Delete and the first Space
}

// Digit keys follow the palette from the top: 1 is position 0, 6 is position 5 and 0 is the last,
// position 9. In a text box the digit has to be typed instead.
TEST_F(KeyboardTest, DigitsSelectTheMaterialsButInTextBoxes) {
    struct Case {
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selected;  // -1: the palette keeps bricks and the box takes the digit
    };
    const Case cases[] = {
        {"Image1", Qt::Key_1, {}, 0},           {"Image1", Qt::Key_0, {}, 9},
        {"Button1", Qt::Key_6, {}, 5},          {"Button4", Qt::Key_7, Qt::KeypadModifier, 6},
        {"RadioGroup1Item4", Qt::Key_3, {}, 2}, {"Edit1", Qt::Key_2, {}, -1},
        {"Memo2", Qt::Key_9, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        // Reset on every round, so that a selection left from the case before cannot make this one
        // pass.
        palette()->setItemIndex(4);
        QWidget* focus = control(c.focus);
        focus->setFocus(Qt::TabFocusReason);
        key(c.key, c.modifiers);
        if (c.selected < 0) {
            EXPECT_EQ(palette()->itemIndex(), 4);
            EXPECT_EQ(QApplication::focusWidget(), focus);
            // Among the cases only the column box and the code box take text, so whatever is not
            // the code box is read as the column box.
            const QString typed = focus == mainWindow.levelCodeBox()
                                      ? mainWindow.levelCodeBox()->toPlainText()
                                      : mainWindow.columnBox()->text();
            // The difference of the key codes gives the digit: Key_2 minus Key_0 is 2, so the text
            // has to end in "2".
            EXPECT_TRUE(typed.endsWith(QChar('0' + (c.key - Qt::Key_0)))) << typed.toStdString();
            continue;
        }
        EXPECT_EQ(palette()->itemIndex(), c.selected);
        // In the palette the focus follows the selected item; elsewhere it stays.
        EXPECT_EQ(QApplication::focusWidget(),
                  palette()->isAncestorOf(focus) ? palette()->item(c.selected) : focus);
    }
}

TEST_F(KeyboardTest, TheCursorIsABlackAndWhiteFrameOnEveryTileOnlyWhileTheFieldHasFocus) {
    for (const Material& m : materials()) {
        // Lays each material in its own column of row 1, straight into the document: position 0 in
        // column 1, position 9 in column 10.
        mainWindow.document().press({m.position + 1, 1}, m, Tool::Lay);
    }
    focusField();
    for (const Material& m : materials()) {
        SCOPED_TRACE(m.position);
        const int x = m.position + 1;
        field()->setCursorCell({x, 1});
        const QImage image = shown(field());
        const QImage square = squareOf(image, x, 1);
        const QImage tile = expectedSquare(m.code);
        int differing = 0;
        for (int py = 0; py < 16; ++py) {
            for (int px = 0; px < 16; ++px) {
                // The distance to the nearest edge of the square: 0 for pixel (3, 0), which is
                // black, 1 for (1, 5), which is white, and 7 for (7, 7), where the tile shows
                // through.
                const int ring = std::min({px, py, 15 - px, 15 - py});
                const QRgb expected = ring == 0   ? qRgb(0, 0, 0)
                                      : ring == 1 ? qRgb(255, 255, 255)
                                                  : tile.pixel(px, py);
                ASSERT_EQ(square.pixel(px, py), expected) << px << "," << py;
                if (square.pixel(px, py) != tile.pixel(px, py)) ++differing;
            }
        }
        // Enough of the frame differs from the tile under it to be seen.
        EXPECT_GE(differing, 28);
        // The frame left the cell before.
        if (x > 1) {
            // Column x holds position x - 1, so its left neighbour holds x - 2. That square has to
            // be the plain tile again.
            EXPECT_EQ(squareOf(image, x - 1, 1), expectedSquare(materialAt(x - 2).code));
        }
    }
    palette()->item(4)->setFocus(Qt::TabFocusReason);
    const QImage unfocused = shown(field());
    for (const Material& m : materials()) {
        EXPECT_EQ(squareOf(unfocused, m.position + 1, 1), expectedSquare(m.code)) << m.position;
    }
}

// Before the first cell is drawn the frames are the very pixels they are on the white
// picture, and the rest of the grey field stays as it was; each change reaches the screen.
TEST_F(KeyboardTest, TheCursorAndTheSelectionShowOnTheEmptyField) {
    // Taken before the field gets the focus, so it shows the field with no frame at all.
    const QImage empty = shown(field());
    focusField();
    // The plain keys bring the cursor from (1, 1) to (3, 2). From there the Shift keys stretch a
    // selection three cells right and two down, to (6, 4).
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) key(k);
    for (const Qt::Key k :
         {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
        key(k, Qt::ShiftModifier);
    ASSERT_EQ(text(field()->cursorCell()), "6,4");
    ASSERT_TRUE(mainWindow.document().selection());
    // The test is about the field before a picture exists; had the keys created one, the
    // comparisons below would prove nothing.
    ASSERT_FALSE(mainWindow.document().picture().exists());
    // The two-pixel bands just inside the cursor's cell (6, 4) and the selection's edge,
    // (3, 2) to (6, 4).
    const auto band = [](QRect r) { return QRegion(r) - QRegion(r.adjusted(2, 2, -2, -2)); };
    // Cell (6, 4) starts at pixel (80, 48), five and three cells in. The selection starts at (32,
    // 16) and is four cells wide and three high.
    const QRegion cursorBand = band({5 * 16, 3 * 16, 16, 16});
    const QRegion frames = cursorBand + band({2 * 16, 16, 4 * 16, 3 * 16});
    // Repainting happens later, from the event loop, so the screen is given time to catch up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(field()) == shown(field()); }));
    const QImage grey = shown(field());

    // Cleared there, the selection leaves the cursor alone on the grey field.
    key(Qt::Key_Escape);
    ASSERT_FALSE(mainWindow.document().selection());
    EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen(field()) == shown(field()); }));
    const QImage cursorOnly = shown(field());

    mainWindow.document().select({3, 2}, {6, 4});
    // Laying a space in a far corner creates the white picture without putting a black tile on it.
    // The document is used directly, so the cursor stays at (6, 4).
    mainWindow.document().press({20, 20}, materialAt(kSpacePosition), Tool::Lay);
    ASSERT_TRUE(mainWindow.document().picture().exists());
    const QImage white = shown(field());
    int black = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool frame = frames.contains(QPoint(x, y));
            // Inside the frames the pixels must be those seen on the white picture, and outside
            // them those of the untouched field.
            ASSERT_EQ(grey.pixel(x, y), (frame ? white : empty).pixel(x, y)) << x << "," << y;
            const bool cursor = cursorBand.contains(QPoint(x, y));
            ASSERT_EQ(cursorOnly.pixel(x, y), (cursor ? white : empty).pixel(x, y))
                << x << "," << y;
            // Adds 1 for each black frame pixel. Without this count, frames that were invisible on
            // both backgrounds would pass the comparison.
            black += frame && white.pixel(x, y) == qRgb(0, 0, 0);
        }
    }
    EXPECT_GE(black, 64);
}

// X= and Y= take a column and a row by real keys; the other line is the one shown.
TEST_F(KeyboardTest, EnterInXOrYMovesTheCursorThereAndRefusesWhatIsNoLineOfTheField) {
    QSignalSpy spoken(mainWindow.announcer(), &Announcer::spoken);
    // Types over whatever the box holds, presses Return and gives back what was announced.
    const auto enter = [&](QLineEdit* box, const QString& typed) {
        box->setFocus(Qt::TabFocusReason);
        // Ctrl+A and Backspace empty the box first; typed after the old text, the digits would
        // make another number.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        // Cleared only after the typing, so just the words caused by Return are counted.
        spoken.clear();
        QTest::keyClick(box, Qt::Key_Return);
        // Lets announcements that wait in the event loop arrive before they are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(spoken.size(), 1) << typed.toStdString();
        return spoken.isEmpty() ? QString() : spoken.back().at(0).toString();
    };
    QLineEdit* column = mainWindow.columnBox();
    QLineEdit* row = mainWindow.rowBox();
    ASSERT_EQ(text(field()->cursorCell()), "1,1");

    // Nothing shown yet: the cursor's row.
    EXPECT_EQ(enter(column, "7"), QString::fromUtf8("cursor at column 7, row 1: 0 пробел"));
    EXPECT_EQ(text(field()->cursorCell()), "7,1");
    EXPECT_EQ(columnText() + "," + rowText(), "7,1");
    EXPECT_TRUE(column->hasFocus());
    // The accepted number stays selected, so typing another one replaces it.
    EXPECT_EQ(column->selectedText(), "7");
    // Blanks around the number are ignored, and the column entered before is kept.
    EXPECT_EQ(enter(row, " 20 "), QString::fromUtf8("cursor at column 7, row 20: 0 пробел"));
    EXPECT_EQ(text(field()->cursorCell()), "7,20");

    // The pointer's cell shown: its column stays with the typed row.
    select(4);
    clickCell(3, 4);
    EXPECT_EQ(enter(row, "9"), QString::fromUtf8("cursor at column 3, row 9: 0 пробел"));
    EXPECT_EQ(text(field()->cursorCell()), "3,9");
    // Row 4 brings the cursor back to the bricks laid by the click, and the announcement names
    // them.
    EXPECT_EQ(enter(row, "4"), QString::fromUtf8("cursor at column 3, row 4: 5 кирпичи"));
    // The typed cell the cursor's already: it becomes the current cell, and is told.
    moveTo(10 * 16 + 8, 3 * 16 + 8);
    EXPECT_EQ(columnText() + "," + rowText(), "11,4");
    EXPECT_EQ(enter(column, "3"), QString::fromUtf8("cursor at column 3, row 4: 5 кирпичи"));
    EXPECT_EQ(columnText() + "," + rowText(), "3,4");
    // A leading zero does not matter: "04" is read as 4.
    EXPECT_EQ(enter(row, "04"), QString::fromUtf8("cursor at column 3, row 4: 5 кирпичи"));
    EXPECT_EQ(columnText() + "," + rowText(), "3,4");

    struct Refused {
        QLineEdit* box;
        const char* typed;
        const char* said;
    };
    // Three ways to be refused: a whole number outside 1 to 20, a text that is no whole number,
    // and one too large for a 32-bit integer. The empty box counts as no number.
    const Refused refused[] = {
        {column, "0", "X= takes a column from 1 to 20"},
        {column, "21", "X= takes a column from 1 to 20"},
        {column, "-3", "X= takes a column from 1 to 20"},
        {column, "seven", "X= takes a column from 1 to 20"},
        {column, "", "X= takes a column from 1 to 20"},
        {row, "2.5", "Y= takes a row from 1 to 20"},
        {row, "99999999999", "Y= takes a row from 1 to 20"},
        {row, "4x", "Y= takes a row from 1 to 20"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(enter(r.box, r.typed), r.said);
        // A refused text does not stay in the box: both boxes go back to the current cell, and the
        // cursor has not moved.
        EXPECT_EQ(columnText() + "," + rowText(), "3,4");
        EXPECT_EQ(text(field()->cursorCell()), "3,4");
    }
    EXPECT_EQ(grid().at(3, 4), 5);
    // Refusals are spoken only; no error dialog interrupts the typing.
    EXPECT_TRUE(prompts.errors.empty());
}

// Asks for the help as the command line does and looks for the parts that only describe keys on
// the field.
TEST_F(KeyboardTest, HelpListsTheFieldKeys) {
    const QString help = readCommandLine({"trellin", "--help"}, "1").text;
    for (const char* part : {"Make level and the field", "1 to 9, 0", "Space, Enter",
                             "Delete, Backspace", "Ctrl+Home", "PgUp, PgDn", "Home, End"}) {
        EXPECT_TRUE(help.contains(part)) << part;
    }
}

// Builds each expected help line from the command table itself, so a command added there is
// checked without a change here.
TEST_F(KeyboardTest, HelpListsEveryCommandOfTheTableWithItsKeysAndWhatItDoes) {
    const QString help = readCommandLine({"trellin", "--help"}, "1").text;
    const QStringList lines = help.split('\n');
    const auto text = [](std::string_view s) {
        // The length is passed because a string_view need not end in a zero byte.
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    };
    int listed = 0;
    for (const Command& command : commandTable()) {
        if (command.section == HelpSection::None) continue;
        ++listed;
        // The text written for the help comes first; only a command without one is listed by its
        // key sequences, joined by commas.
        QString keys = text(command.shownKeys);
        if (keys.isEmpty()) {
            QStringList each;
            for (const QKeySequence& k : command.keys)
                each << k.toString(QKeySequence::PortableText);
            keys = each.join(", ");
        }
        // The keys begin a line, two spaces in, the words after them.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            // The two spaces after the keys make sure that the whole key text matches and not just
            // the beginning of a longer one.
            return line.startsWith("  " + keys + "  ");
        })) << command.id;
        // A help text of several lines is compared line by line, because the printed help can
        // indent the lines that follow.
        for (const QString& part : text(command.help).split('\n', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(help.contains(part)) << command.id << ": " << part.toStdString();
        }
    }
    // Keeps the test from passing when the table is empty or nearly everything in it is skipped.
    EXPECT_GT(listed, 20);
}

// The palette's legend, as its items and swatches tell it, is what the digit keys do.
TEST_F(KeyboardTest, EachPaletteItemAndSwatchTellsItsKeyAndEnglishWord) {
    // Turns Qt's accessibility on, as no screen reader is running to do it.
    QAccessible::setActive(true);
    struct Legend {
        Qt::Key key;
        const char* said;
    };
    // Ordered by palette position, so the index into this table is also the position, and key 0
    // comes last.
    const Legend legends[kMaterialCount] = {
        {Qt::Key_1, "key 1: box"},           {Qt::Key_2, "key 2: space"},
        {Qt::Key_3, "key 3: rope"},          {Qt::Key_4, "key 4: ladder"},
        {Qt::Key_5, "key 5: bricks"},        {Qt::Key_6, "key 6: concrete"},
        {Qt::Key_7, "key 7: rescue ladder"}, {Qt::Key_8, "key 8: trap"},
        {Qt::Key_9, "key 9: enemy"},         {Qt::Key_0, "key 0: player"},
    };
    for (int position = 0; position < kMaterialCount; ++position) {
        SCOPED_TRACE(position);
        const Legend& legend = legends[position];
        QRadioButton* item = palette()->item(position);
        // The swatch is looked up by its object name in the layout table, which is ordered by
        // position as well.
        auto* swatch = control(layout::kSwatches[static_cast<std::size_t>(position)].name);
        ASSERT_NE(swatch, nullptr);
        for (QWidget* pointedAt : {static_cast<QWidget*>(item), swatch}) {
            // The tooltip as a pointer resting on it asks for it.
            QHelpEvent rest(QEvent::ToolTip, QPoint(4, 4), pointedAt->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(pointedAt, &rest);
            EXPECT_EQ(QToolTip::text(), legend.said);
            QToolTip::hideText();
            // A screen reader has to get as its description the same words that the tooltip shows.
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(pointedAt);
            ASSERT_NE(told, nullptr);
            EXPECT_EQ(told->text(QAccessible::Description), legend.said);
        }
        // The name stays the caption seen on the item; the key and the English word belong to the
        // description only.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name),
                  QString::fromUtf8(materialAt(position).caption));
        // The key the legend names picks this item.
        field()->setFocus(Qt::TabFocusReason);
        // Pressed on the field and not in the palette, so the key in the legend is shown to work
        // from there too.
        QTest::keyClick(field(), legend.key);
        EXPECT_EQ(palette()->itemIndex(), position);
    }
}

TEST_F(KeyboardTest, HelpListsTheMaterialsWithKeyCodeCaptionAndEnglishWord) {
    const QString help = readCommandLine({"trellin", "--help"}, "1").text;
    // Compared as one block, which also fixes the order of the rows and the width of the columns.
    // The heading of the next section at the end rules out further lines between them.
    const QString section = QString::fromUtf8(
        "Materials, the palette from the top (key, caption, code, in English):\n"
        "  1               \"-2 ящик\"      [-2]  box\n"
        "  2               \"0 пробел\"     [0]   space\n"
        "  3               \"1 канат\"      [1]   rope\n"
        "  4               \"2 лестница\"   [2]   ladder\n"
        "  5               \"5 кирпичи\"    [5]   bricks\n"
        "  6               \"6 бетон\"      [6]   concrete\n"
        "  7               \"-3 спасение\"  [-3]  rescue ladder\n"
        "  8               \"-4 дыра\"      [-4]  trap\n"
        "  9               \"-5 лох\"       [-5]  enemy\n"
        "  0               \"-6 you\"       [-6]  player\n"
        "  A cell holds the code. Each palette item's tooltip says its key and English word.\n"
        "\n"
        "Keys on the field,");
    EXPECT_TRUE(help.contains(section)) << help.toStdString();
}

// A missing object becomes the text "(none)", so the comparison fails readably instead of
// crashing.
QString nameOf(QAccessibleInterface* iface) {
    return iface == nullptr ? QString("(none)") : iface->text(QAccessible::Name);
}

// Accessibility counts rows and columns from 0 and names the row first, while the grid counts from
// 1 and names the column first: cellAt(4, 2) is cell (3, 5).
TEST_F(KeyboardTest, TheFieldIsATableOfCellsNamedByMaterialWithPlaceHeaders) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(field());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(nameOf(table), "Field");
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 20);
    EXPECT_EQ(cells->columnCount(), 20);
    EXPECT_EQ(table->childCount(), 400);
    // Row 20 is one past the last, so there is no cell to give.
    EXPECT_EQ(cells->cellAt(20, 0), nullptr);

    EXPECT_EQ(nameOf(cells->cellAt(4, 2)), "0 пробел");
    mainWindow.document().press({3, 5}, materialAt(4), Tool::Lay);
    // Asked again after the press: the name has to come from the grid as it is now.
    EXPECT_EQ(nameOf(cells->cellAt(4, 2)), QString::fromUtf8("5 кирпичи"));
    MapGrid odd;
    odd.set(3, 5, 7);
    mainWindow.document().layField(odd);
    // Code 7 belongs to no material, so the cell is named by its number.
    EXPECT_EQ(nameOf(cells->cellAt(4, 2)), "code 7");
    // The place is the headers'.
    QAccessibleTableCellInterface* c35 = cells->cellAt(4, 2)->tableCellInterface();
    ASSERT_EQ(c35->columnHeaderCells().size(), 1);
    ASSERT_EQ(c35->rowHeaderCells().size(), 1);
    EXPECT_EQ(nameOf(c35->columnHeaderCells().front()), "column 3");
    EXPECT_EQ(nameOf(c35->rowHeaderCells().front()), "row 5");
    EXPECT_EQ(c35->columnHeaderCells().front()->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(c35->rowHeaderCells().front()->role(), QAccessible::RowHeader);

    // A cell-by-cell walk, and the same cell whichever way it is reached.
    for (const int index : {0, 19, 20, 218, 399}) {
        SCOPED_TRACE(index);
        QAccessibleInterface* cell = table->child(index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), table);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), index / 20);
        EXPECT_EQ(place->columnIndex(), index % 20);
        // Pointers are compared, so the table must give the same object for a cell whichever way
        // it is asked for.
        EXPECT_EQ(cells->cellAt(index / 20, index % 20), cell);
        EXPECT_EQ(table->indexOfChild(cell), index);
        // childAt takes a point on the screen, as rect() gives it, and not one within the field.
        EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        EXPECT_EQ(
            cell->rect(),
            QRect(field()->mapToGlobal(QPoint(index % 20 * 16, index / 20 * 16)), QSize(16, 16)));
    }

    // The cursor's cell is the focused one while the field has the focus.
    EXPECT_EQ(table->focusChild(), nullptr);
    focusField();
    key(Qt::Key_Down);
    // Down took the cursor from (1, 1) to (1, 2), the first cell of the second row, which is child
    // 20.
    EXPECT_EQ(table->indexOfChild(table->focusChild()), 20);
    EXPECT_TRUE(table->focusChild()->state().focused);
    EXPECT_FALSE(cells->cellAt(0, 0)->state().focused);

    // Its press action lays the selected material there, as Space would, as one step.
    QAccessibleInterface* target = cells->cellAt(9, 9);
    const int steps = mainWindow.document().history()->index();
    // Runs the action as a screen reader does, without key or pointer, on a cell away from the
    // cursor.
    target->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(grid().at(10, 10), materialAt(4).code);
    EXPECT_EQ(mainWindow.document().history()->index(), steps + 1);
    // The action also takes the cursor along, so the keys that follow go on from the cell just
    // laid.
    EXPECT_EQ(text(field()->cursorCell()), "10,10");
}

// Every accessible object under `iface`, not looking into the field's cells.
void collect(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& found) {
    // Walks the tree from the top down and takes each object before its children. It stops at a
    // table, as the field alone would add 400 cells, and passes over children that are null.
    found.push_back(iface);
    if (iface->role() == QAccessible::Table) return;
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface* child = iface->child(i)) collect(child, found);
    }
}

TEST_F(KeyboardTest, BoxesAreNamedAndHiddenControlsAreNotInTheTree) {
    struct Named {
        QWidget* widget;
        const char* name;
        const char* label;  // the label it is labelled by, if any
    };
    const Named named[] = {
        {mainWindow.columnBox(), "Column", "Label1"},
        {mainWindow.rowBox(), "Row", "Label2"},
        {mainWindow.levelCodeBox(), "Level code", nullptr},
        {mainWindow.swatch(4), "5 кирпичи", nullptr},
        {mainWindow.swatch(9), "-6 you", nullptr},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(n.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(nameOf(iface), QString::fromUtf8(n.name));
        if (n.label == nullptr) continue;
        // Each relation is a pair of an object and its kind. A box with a label in the window must
        // have exactly one, and it must be that very widget.
        const auto labels = iface->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), control(n.label));
    }

    std::vector<QAccessibleInterface*> tree;
    collect(QAccessible::queryAccessibleInterface(&mainWindow), tree);
    std::vector<QObject*> objects;
    // The interfaces are turned into their widgets, which can then be looked up by pointer.
    for (QAccessibleInterface* iface : tree) objects.push_back(iface->object());
    for (QObject* widget :
         std::initializer_list<QObject*>{mainWindow.mapTextBuffer(), mainWindow.segmentsButton()}) {
        // Hidden controls must be absent altogether, or a screen reader would offer something that
        // nobody can see.
        EXPECT_EQ(std::count(objects.begin(), objects.end(), widget), 0)
            << widget->objectName().toStdString();
    }
    for (QObject* widget : std::initializer_list<QObject*>{
             field(), mainWindow.columnBox(), mainWindow.levelCodeBox(), mainWindow.swatch(0)}) {
        // The counterpart to the check above: were the tree empty, the hidden controls would be
        // missing as well. Exactly one also rules out a widget that is reached twice.
        EXPECT_EQ(std::count(objects.begin(), objects.end(), widget), 1)
            << widget->objectName().toStdString();
    }
}

}  // namespace
}  // namespace trellin
