// SPDX-License-Identifier: MIT
#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "editor/field/field_document.h"
#include "editor/window/swatch.h"
#include "editor_fixture.h"
#include "level/formats/level_code.h"

namespace trellin {
namespace {

// Checks the editor's main window from outside: where its controls sit and what they show, how the
// code box wraps its text, and how focus and keys behave. Each test runs on a fixture that holds
// the window, finds widgets by object name through control(), and drives them with simulated
// clicks and key presses. The table of controls is read twice, once for the window as it opens and
// again after resizing, because positions must not depend on the window's size. Dialogs are
// answered through the fixture's prompts, whose record of questions shows whether a button acted.
struct Expected {
    const char* name;
    const char* kind;  // the Qt class it must be
    QRect geometry;
    const char* text;  // UTF-8
    bool visible;
};

// Hidden controls are listed too, so their places are checked as well. Bevel1 and Image1 share one
// rectangle, and BitBtn1 lies within the area of Button1, which is possible because BitBtn1 is
// hidden. Of the visible controls Button1 reaches furthest, to 520 + 99 = 619 across and 352 + 25
// = 377 down; the scroll bar test relies on these two sums.
const Expected kControls[] = {
    {"Bevel1", "trellin::Bevel", {8, 8, 320, 320}, "", true},
    {"Image1", "trellin::FieldView", {8, 8, 320, 320}, "", true},
    {"RadioGroup1", "trellin::MaterialPalette", {336, 8, 89, 297}, "Материалы", true},
    {"Image2", "trellin::Swatch", {424, 24, 16, 16}, "", true},
    {"Image3", "trellin::Swatch", {424, 56, 16, 16}, "", true},
    {"Image4", "trellin::Swatch", {424, 80, 16, 16}, "", true},
    {"Image5", "trellin::Swatch", {424, 112, 16, 16}, "", true},
    {"Image6", "trellin::Swatch", {424, 144, 16, 16}, "", true},
    {"Image7", "trellin::Swatch", {424, 168, 16, 16}, "", true},
    {"Image8", "trellin::Swatch", {424, 192, 16, 16}, "", true},
    {"Image9", "trellin::Swatch", {424, 224, 16, 16}, "", true},
    {"Image10", "trellin::Swatch", {424, 248, 16, 16}, "", true},
    {"Image11", "trellin::Swatch", {424, 272, 16, 16}, "", true},
    {"Label1", "QLabel", {272, 352, 13, 13}, "X=", true},
    {"Edit1", "QLineEdit", {288, 344, 49, 21}, "", true},
    {"Label2", "QLabel", {336, 320, 13, 13}, "Y=", true},
    {"Edit2", "QLineEdit", {352, 312, 57, 21}, "", true},
    {"Button2", "QPushButton", {8, 336, 75, 25}, "Save", true},
    {"Button3", "QPushButton", {88, 336, 75, 25}, "Open", true},
    {"Memo1", "QTextEdit", {176, 328, 81, 81}, "", false},
    {"Button4", "QPushButton", {352, 344, 89, 25}, "Make level", true},
    {"Memo2", "QPlainTextEdit", {448, 16, 169, 337}, "", true},
    {"Button1", "QPushButton", {520, 352, 99, 25}, "Save code", true},
    {"BitBtn1", "QPushButton", {544, 352, 75, 25}, "Сгенерить", false},
};

// Tries one widget family after another. QPlainTextEdit needs its own branch because it does not
// derive from QTextEdit. A widget of no listed family, such as a swatch, gives an empty string,
// which matches the empty text in the table.
QString textOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* m = qobject_cast<QTextEdit*>(w)) return m->toPlainText();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

using LayoutTest = EditorTest;

TEST_F(LayoutTest, WindowHasItsNameCaptionAndPlace) {
    EXPECT_EQ(mainWindow.objectName(), "Form1");
    EXPECT_STREQ(mainWindow.metaObject()->className(), "trellin::MainWindow");
    EXPECT_EQ(mainWindow.windowTitle(), "Trellin");
    EXPECT_EQ(mainWindow.pos(), QPoint(130, 104));
    EXPECT_EQ(mainWindow.size(), QSize(644, 425));
}

TEST_F(LayoutTest, EveryControlHasItsPlaceTextAndVisibility) {
    // The parent of one control stands for the client area; the loop then requires every other
    // control to have the same parent, so all the geometries share one origin.
    QWidget* client = control("Image1")->parentWidget();
    // Control positions count from the client area's corner.
    EXPECT_EQ(client->mapTo(&mainWindow, QPoint(0, 0)), QPoint(0, 0));
    for (const Expected& e : kControls) {
        SCOPED_TRACE(e.name);
        QWidget* w = control(e.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), client);
        // inherits() compares class names as the meta-object spells them, so the names in the
        // table carry the namespace.
        EXPECT_TRUE(w->inherits(e.kind)) << w->metaObject()->className();
        EXPECT_EQ(w->geometry(), e.geometry);
        EXPECT_EQ(textOf(w), QString::fromUtf8(e.text));
        // isVisible() is true only when the ancestors are shown as well, so this also needs the
        // window to be on screen.
        EXPECT_EQ(w->isVisible(), e.visible);
        // Captions must not be cut off by their controls.
        if (!textOf(w).isEmpty() && e.visible && !w->inherits("QGroupBox")) {
            // Measures the inked pixels rather than the advance. For Label1, 13 pixels wide, the
            // ink of "X=" may reach column 12 at most.
            EXPECT_LT(w->fontMetrics().tightBoundingRect(textOf(w)).right(), e.geometry.width());
        }
    }
}

TEST_F(LayoutTest, TheWindowsOwnNamesReachTheControlsTheLayoutNames) {
    // Held as QObject pointers so that accessors returning different widget types fit in one
    // table. Swatch numbers start at 0 while their object names start at Image2, hence swatch(9)
    // is Image11.
    const std::pair<QObject*, const char*> named[] = {
        {mainWindow.fieldView(), "Image1"},        {mainWindow.materialPalette(), "RadioGroup1"},
        {mainWindow.columnBox(), "Edit1"},         {mainWindow.rowBox(), "Edit2"},
        {mainWindow.saveMapButton(), "Button2"},   {mainWindow.openMapButton(), "Button3"},
        {mainWindow.makeLevelButton(), "Button4"}, {mainWindow.saveCodeButton(), "Button1"},
        {mainWindow.segmentsButton(), "BitBtn1"},  {mainWindow.mapTextBuffer(), "Memo1"},
        {mainWindow.levelCodeBox(), "Memo2"},      {mainWindow.swatch(0), "Image2"},
        {mainWindow.swatch(9), "Image11"},
    };
    for (const auto& [object, name] : named) {
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->objectName(), name);
    }
}

TEST_F(LayoutTest, PaletteListsTheMaterialsInOneColumnWithBricksSelected) {
    MaterialPalette* group = palette();
    const char* captions[] = {"-2 ящик", "0 пробел",    "1 канат", "2 лестница", "5 кирпичи",
                              "6 бетон", "-3 спасение", "-4 дыра", "-5 лох",     "-6 you"};
    ASSERT_EQ(group->count(), 10);
    // The room a radio button needs before its caption: the round mark and the gap after it. Both
    // come from the style, so they are asked for rather than written as numbers.
    const int indicator = group->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                          group->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        QRadioButton* item = group->item(k);
        // Rows are 27 pixels high and start 18 below the top of the group. The last one, k = 9,
        // starts at 18 + 243 = 261 and ends at 288, inside the group's height of 297.
        EXPECT_EQ(item->geometry(), QRect(8, 18 + 27 * k, 79, 27));
        EXPECT_EQ(item->text(), QString::fromUtf8(captions[k]));
        EXPECT_EQ(item->isChecked(), k == 4);
        // The mark, the gap and the caption together must fit in the item's width of 79.
        EXPECT_LE(indicator + item->fontMetrics().horizontalAdvance(item->text()), 79);
    }
    EXPECT_EQ(group->itemIndex(), 4);
}

TEST_F(LayoutTest, SwatchesShowTheirTilesStretchedAndSpaceShowsTheBackground) {
    // In palette order: each code is the number that opens the caption of the item at the same
    // index, so p = 1 is the space.
    const std::int32_t codes[] = {-2, 0, 1, 2, 5, 6, -3, -4, -5, -6};
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        // Palette index 0 belongs to Image2, so the name is the index plus 2.
        QWidget* swatch = control(("Image" + std::to_string(p + 2)).c_str());
        const QImage image = shown(swatch);
        if (codes[p] == 0) {
            // Column 0 lies on the palette's frame.
            const QRgb background = mainWindow.palette().color(QPalette::Window).rgb();
            // The palette spans x from 336 to 336 + 89 - 1 = 424, and the swatch starts at 424, so
            // the two share that one column and the comparison starts at x = 1.
            for (int y = 0; y < 16; ++y) {
                // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 240 of
                // them.
                for (int x = 1; x < 16; ++x) ASSERT_EQ(image.pixel(x, y), background);
            }
        } else {
            EXPECT_EQ(image, expectedSquare(codes[p]));
        }
    }
}

// The lines the code box shows of its first block.
QStringList shownLines(const QPlainTextEdit& box) {
    // Only a paragraph break starts another block. Wrapped lines and lines ended with a line
    // separator stay in the first one, so they are all seen here.
    const QTextBlock block = box.document()->firstBlock();
    const QTextLayout* layout = block.layout();
    QStringList lines;
    for (int i = 0; i < layout->lineCount(); ++i) {
        // Cuts the block's text by each line's start and length, so joining the lines gives back
        // the whole text if the layout covers every character.
        lines << block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    }
    return lines;
}

TEST_F(LayoutTest, CodeBoxWrapsWithoutScrollBarsAndTabLeavesIt) {
    auto* codeBox = control<QPlainTextEdit>("Memo2");
    EXPECT_EQ(codeBox->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Where a stretch has no comma to wrap after.
    EXPECT_EQ(codeBox->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(codeBox->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(codeBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(codeBox->tabChangesFocus());

    // One long line of a level code, with no blank to break at, wraps into several.
    codeBox->setPlainText(QString("25,121,").repeated(40));
    // Lets the event loop run so that pending layout work is done before the lines are read.
    QTest::qWait(1);
    EXPECT_GT(shownLines(*codeBox).size(), 5);
    EXPECT_FALSE(codeBox->verticalScrollBar()->isVisible());

    auto* memo1 = control<QTextEdit>("Memo1");
    EXPECT_EQ(memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo1->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_FALSE(memo1->acceptRichText());
}

TEST_F(LayoutTest, CodeBoxWrapsOnlyAfterACommaAndKeepsItsText) {
    // Make level on a field of many short runs: a code of numbers of one to three digits.
    for (int x = 1; x <= 20; ++x) {
        select(x % 10);
        // The starting row shifts with the column: x = 1 fills rows 2, 5, ... 20, x = 2 fills 3,
        // 6, ... 18, and x = 3 fills 1, 4, ... 19. The gaps between filled cells keep the runs
        // short and the code long.
        for (int y = 1 + x % 3; y <= 20; y += 3) clickCell(x, y);
    }
    control<QPushButton>("Button4")->click();
    auto* codeBox = control<QPlainTextEdit>("Memo2");
    const QString code = codeBox->toPlainText();
    // A short code would give too few lines for the wrapping checks to mean anything.
    ASSERT_GT(code.size(), 600);

    const QFontMetricsF metrics(codeBox->document()->defaultFont());
    // The document keeps its margin on the left and on the right, so it is taken off twice to get
    // the width a line may use.
    const qreal width = codeBox->viewport()->width() - 2 * codeBox->document()->documentMargin();
    // Run again after each change of the text. The ASSERT inside leaves only this lambda, so the
    // test goes on after a failure there.
    const auto checkLines = [&](const QString& what) {
        SCOPED_TRACE(what.toStdString());
        const QStringList lines = shownLines(*codeBox);
        ASSERT_GT(lines.size(), 5);
        // Wrapping must neither drop a character nor show one twice.
        EXPECT_EQ(lines.join(QString()), codeBox->document()->firstBlock().text());
        // The last line is left out: it has no successor to measure against and need not end with
        // a comma.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            SCOPED_TRACE(lines[i].toStdString());
            EXPECT_TRUE(lines[i].endsWith(u','));
            // The one pixel of slack here and in the check below allows for rounding of fractional
            // text widths.
            EXPECT_LE(metrics.horizontalAdvance(lines[i]), width + 1);
            // Full: the next number and its comma would not have fitted.
            const qsizetype comma = lines[i + 1].indexOf(u',');
            // If the next line starts "20,28", this is "20,". With no comma left in it, the whole
            // line counts as the next number.
            const QString next = comma < 0 ? lines[i + 1] : lines[i + 1].left(comma + 1);
            EXPECT_GT(metrics.horizontalAdvance(lines[i] + next), width - 1);
        }
    };
    checkLines("Make level");
    // Breaks made by wrapping exist only in the layout, so the box's plain text must equal the
    // code computed directly from the grid.
    EXPECT_EQ(code.toStdString(), levelCode(mainWindow.document().grid()));

    // Typing keeps the rule, in the middle of the line and at its end.
    codeBox->setFocus();
    codeBox->moveCursor(QTextCursor::Start);
    // Two characters at the front shift everything after them, so the lines that follow have to be
    // broken anew.
    QTest::keyClicks(codeBox, "7,");
    codeBox->moveCursor(QTextCursor::End);
    QTest::keyClicks(codeBox, ",12,345");
    checkLines("typed");
    EXPECT_EQ(codeBox->toPlainText(), "7," + code + ",12,345");

    // End goes to the end of the line shown, just after its comma: where a screen reader's
    // line ends too.
    codeBox->moveCursor(QTextCursor::Start);
    QTest::keyClick(codeBox, Qt::Key_End);
    // The box's text starts at position 0, so the length of the first line is also the position
    // just after its last character. That same position begins the second line.
    EXPECT_EQ(codeBox->textCursor().position(), shownLines(*codeBox).front().size());

    // A line the user ends with Shift+Enter keeps its last number.
    codeBox->clear();
    QTest::keyClicks(codeBox, "1,20,28");
    QTest::keyClick(codeBox, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(codeBox, "5");
    // The separator counts as the last character of the line it ends, so the first line ends
    // neither with a comma nor with its last digit.
    EXPECT_EQ(shownLines(*codeBox), QStringList({QString("1,20,28") + QChar::LineSeparator, "5"}));

    // A stretch with no comma to break after still wraps within the box.
    codeBox->setPlainText(QString("1234567890").repeated(30));
    QTest::qWait(1);
    const QStringList lines = shownLines(*codeBox);
    EXPECT_GT(lines.size(), 5);
    EXPECT_EQ(lines.join(QString()), codeBox->toPlainText());
    // Only the width is checked here, since without commas there is no preferred place to break.
    for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width + 1);
}

TEST_F(LayoutTest, ControlsKeepTheirPlacesAndScrollBarsAppearWhenSmaller) {
    auto* area = mainWindow.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    struct Case {
        QSize size;
        bool horizontal;
        bool vertical;
    };
    // 619 by 377 is the smallest size that shows all visible controls, so no bar may appear. Memo1
    // reaches down to 409 but is hidden and must not count. In the cases with one bar, the other
    // direction has room to spare, so the space that bar takes does not call up the second.
    const Case cases[] = {{{300, 200}, true, true},
                          {{700, 200}, false, true},
                          {{300, 500}, true, false},
                          {{619, 377}, false, false},
                          {{800, 600}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        mainWindow.resize(c.size);
        // The bars are shown or hidden while events are handled, so the loop must run before they
        // are looked at.
        QTest::qWait(1);
        EXPECT_EQ(area->horizontalScrollBar()->isVisible(), c.horizontal);
        EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.vertical);
        // Geometry is relative to the parent, so scrolling may move the client area but must leave
        // these values alone.
        for (const Expected& e : kControls) EXPECT_EQ(control(e.name)->geometry(), e.geometry);
    }
}

TEST_F(LayoutTest, FocusStartsOnTheSelectedPaletteItem) {
    EXPECT_EQ(QApplication::focusWidget(), palette()->item(4));
}

// Names of the widgets the focus visits on `presses` presses of `key`.
std::vector<QString> focusWalk(Qt::Key key, Qt::KeyboardModifiers modifiers, int presses) {
    // The focused widget is looked up afresh for each press, because the previous press has moved
    // the focus. Some widget must have the focus when the walk begins.
    std::vector<QString> names;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        names.push_back(QApplication::focusWidget()->objectName());
    }
    return names;
}

TEST_F(LayoutTest, TabVisitsTheControlsInOrderAndOnlyTheSelectedPaletteItem) {
    const std::vector<QString> forward = {"Edit1",   "Edit2",   "Button1",
                                          "Button2", "Button3", "Memo2",
                                          "Button4", "Image1",  "RadioGroup1Item4"};
    // Nine presses make one full round: eight controls and then the checked palette item, where
    // the focus started. The backward walk can therefore begin from the same place.
    EXPECT_EQ(focusWalk(Qt::Key_Tab, Qt::NoModifier, 9), forward);
    const std::vector<QString> backward = {"Image1",  "Button4", "Memo2",
                                           "Button3", "Button2", "Button1",
                                           "Edit2",   "Edit1",   "RadioGroup1Item4"};
    EXPECT_EQ(focusWalk(Qt::Key_Backtab, Qt::ShiftModifier, 9), backward);

    // Selecting another item must move the palette's single tab stop with it, so stepping out and
    // back lands on item 0 and no longer on item 4.
    QTest::mouseClick(palette()->item(0), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), palette()->item(0));
    EXPECT_EQ(focusWalk(Qt::Key_Backtab, Qt::ShiftModifier, 1).back(), "Image1");
    EXPECT_EQ(focusWalk(Qt::Key_Tab, Qt::NoModifier, 1).back(), "RadioGroup1Item0");
}

TEST_F(LayoutTest, EnterAndEscapeElsewhereClickNoButton) {
    for (const char* name : {"Edit1", "Edit2", "RadioGroup1Item4", "Memo2"}) {
        QWidget* w = control(name);
        w->setFocus();
        // Covers both Enter keys, the keypad one with and without its modifier, since a handler
        // may look at the key, the modifier or both.
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Enter);
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), w) << name;
    }
    // In the code box Enter starts a new line. Make level would fill the code box with a level
    // code; the other buttons would ask for a file.
    EXPECT_EQ(control<QPlainTextEdit>("Memo2")->toPlainText(), "\n\n\n");
    // No recorded question means that no button asking for a file was clicked.
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(LayoutTest, EnterAndKeypadEnterClickTheFocusedButtonOnce) {
    struct Case {
        const char* button;
        const char* dialog;  // the dialog it asks, none for Make level
    };
    const Case cases[] = {{"Button2", "SaveDialog2"},
                          {"Button3", "OpenDialog1"},
                          {"Button4", nullptr},
                          {"Button1", "SaveDialog1"}};
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {
        {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}};
    auto* codeBox = control<QPlainTextEdit>("Memo2");
    for (const Case& c : cases) {
        for (const auto& [key, modifiers] : enters) {
            SCOPED_TRACE(std::string(c.button) + (key == Qt::Key_Enter ? " keypad" : ""));
            auto* button = control<QPushButton>(c.button);
            button->setFocus();
            // Box and record are emptied before each press, so what is found afterwards was caused
            // by this press alone.
            codeBox->clear();
            prompts.asked.clear();
            prompts.answers = {std::nullopt};  // the user cancels
            // A new spy for each press starts counting from zero, so exactly one click is expected
            // every time.
            QSignalSpy clicks(button, &QPushButton::clicked);
            QTest::keyClick(button, key, modifiers);
            EXPECT_EQ(clicks.size(), 1);
            if (c.dialog != nullptr) {
                ASSERT_EQ(prompts.asked.size(), 1u);
                EXPECT_EQ(prompts.asked.front().setup.name, c.dialog);
            } else {
                EXPECT_TRUE(prompts.asked.empty());
                // Make level asks nothing; its effect shows as text in the box that was just
                // cleared.
                EXPECT_FALSE(codeBox->toPlainText().isEmpty());
            }
        }
    }
    prompts.answers.clear();

    // A held Enter clicks once, as a held Space does; Ctrl+Enter is no Enter.
    auto* makeLevel = control<QPushButton>("Button4");
    makeLevel->setFocus();
    QSignalSpy clicks(makeLevel, &QPushButton::clicked);
    // The last argument marks the event as auto-repeat. It is built and sent by hand because
    // keyClick() simulates a fresh press and release.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(makeLevel, &repeated);
    QTest::keyClick(makeLevel, Qt::Key_Return, Qt::ControlModifier);
    // One count covers both keys: neither the repeated Return nor Ctrl+Return may click.
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(LayoutTest, ArrowKeysStepThroughThePaletteAndWrap) {
    struct Case {
        int from;
        Qt::Key key;
        int to;
    };
    // Right acts as Down and Left as Up. Past either end the selection wraps: from 9 down to 0,
    // and from 0 up to 9.
    const Case cases[] = {{4, Qt::Key_Down, 5}, {4, Qt::Key_Right, 5}, {4, Qt::Key_Up, 3},
                          {4, Qt::Key_Left, 3}, {9, Qt::Key_Down, 0},  {9, Qt::Key_Right, 0},
                          {0, Qt::Key_Up, 9},   {0, Qt::Key_Left, 9}};
    for (const Case& c : cases) {
        // The codes of the four arrow keys differ by at most 3, so steps of 100 give each case a
        // number of its own.
        SCOPED_TRACE(c.from * 100 + c.key);
        select(c.from);
        palette()->item(c.from)->setFocus();
        QTest::keyClick(palette()->item(c.from), c.key);
        EXPECT_EQ(palette()->itemIndex(), c.to);
        // The focus must move with the selection; otherwise the next arrow key would go to the
        // item just left.
        EXPECT_EQ(QApplication::focusWidget(), palette()->item(c.to));
    }
}

}  // namespace
}  // namespace trellin
