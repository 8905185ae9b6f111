// SPDX-License-Identifier: MIT
#include <QAccessible>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "editor/field/announcer.h"
#include "editor/findings/findings_panel.h"
#include "level/checks/map_check.h"
#include "level/formats/map_format.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/reach_maps.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

class CheckTest : public EditorTest {
protected:
    // F7 where the focus is, as a user presses it.
    void pressCheck(QWidget* focus) {
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, Qt::Key_F7);
        ASSERT_NE(mainWindow.findingsPanel(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow.findingsPanel()));
    }
    std::vector<std::string> listed() {
        std::vector<std::string> lines;
        QListWidget* list = mainWindow.findingsPanel()->list();
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
};

TEST_F(CheckTest, ListsTheHandMadeMapsFindings) {
    // F7 runs the check from the text boxes too: they have no use for it.
    const std::vector<QWidget*> focuses = {mainWindow.levelCodeBox(), mainWindow.columnBox(),
                                           field()};
    std::size_t round = 0;
    for (const ReachCase& c : reachCases()) {
        SCOPED_TRACE(c.name);
        const MapGrid grid = drawn(c.rows);
        mainWindow.document().layField(grid);
        pressCheck(focuses[round++ % focuses.size()]);
        // The map's own findings (a missing or doubled player) first, then the reach ones
        // that are not certain, each one line.
        std::vector<std::string> expected;
        for (const MapFinding& f : checkMap(grid)) expected.push_back(f.text());
        for (const ReachFinding& f : c.expected) {
            if (f.severity != ReachFinding::Severity::Certain) expected.push_back(f.text());
        }
        if (expected.empty()) expected.push_back("no findings");
        EXPECT_EQ(listed(), expected);
        mainWindow.findingsPanel()->close();
    }
}

TEST_F(CheckTest, FindingsFrameTheirCellsFollowEditsAndLeaveNoTrace) {
    const QImage before = shown(field());
    // A pasted 99 looks like space; the check names it.
    MapGrid grid = mainWindow.document().grid();
    grid.set(3, 1, -6);  // in row 1: the way out is reached
    grid.set(7, 9, 99);
    mainWindow.document().layField(grid);
    const QImage plain = shown(field());
    pressCheck(field());
    EXPECT_EQ(listed(),
              std::vector<std::string>{"cell 7,9 holds 99, which is no material of the palette"});
    EXPECT_EQ(field()->markedCells(), std::vector<Cell>{Cell(7, 9)});
    const QImage framed = shown(field());
    EXPECT_NE(squareOf(framed, 7, 9), squareOf(plain, 7, 9));
    // Only the finding's cell is framed.
    QImage rest = framed;
    QImage restPlain = plain;
    for (QImage* image : {&rest, &restPlain}) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) image->setPixel(6 * 16 + x, 8 * 16 + y, 0);
    }
    EXPECT_EQ(rest, restPlain);

    // Fixing the cell empties the list and the frames while the window stays open.
    grid.set(7, 9, 0);
    mainWindow.document().layField(grid);
    EXPECT_EQ(listed(), std::vector<std::string>{"no findings"});
    EXPECT_TRUE(field()->markedCells().empty());

    // Closed, the field is as it was without the check.
    grid.set(7, 9, 99);
    mainWindow.document().layField(grid);
    ASSERT_FALSE(field()->markedCells().empty());
    mainWindow.findingsPanel()->close();
    EXPECT_TRUE(field()->markedCells().empty());
    EXPECT_EQ(shown(field()), plain);
    EXPECT_NE(before, plain);
}

TEST_F(CheckTest, ChoosingAFindingPutsTheCursorOnItsCell) {
    const MapGrid grid =
        drawn(repeated("", 16) + std::vector<std::string>{"@@.P.@@", "@@.@.@@", "@$.@.$@", ""});
    mainWindow.document().layField(grid);
    pressCheck(mainWindow.columnBox());
    QListWidget* list = mainWindow.findingsPanel()->list();
    EXPECT_EQ(QApplication::focusWidget(), list);
    // Boxes both reachable, but not in one walk: the finding points at the two boxes.
    ASSERT_EQ(listed(),
              std::vector<std::string>{"the boxes cannot all be taken in one walk by these rules"});
    EXPECT_EQ(field()->markedCells(), (std::vector<Cell>{{2, 19}, {6, 19}}));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(field()->cursorCell(), Cell(2, 19));

    // Concrete beside the right box: the drop now ends above it, and the list follows.
    MapGrid sealed = grid;
    sealed.set(5, 19, 6);
    mainWindow.document().layField(sealed);
    ASSERT_EQ(listed().size(), 1);
    ASSERT_EQ(listed().front(), "box at column 6, row 19 is unreachable by these rules");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(field()->cursorCell(), Cell(6, 19));
    EXPECT_EQ(columnText(), "6");
    EXPECT_EQ(rowText(), "19");
    EXPECT_TRUE(QTest::qWaitFor([&] { return field()->hasFocus(); }));
}

TEST_F(CheckTest, FaultsAreFramedSolidQuestionsDashedAndTheChosenFindingThicker) {
    // A code no material has fails the level; a box past an enemy and the way out after it
    // are questions for a play-test.
    MapGrid grid = drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P.E$H"});
    grid.set(7, 9, 99);
    mainWindow.document().layField(grid);
    pressCheck(field());
    const std::vector<std::string> texts = {
        "cell 7,9 holds 99, which is no material of the palette",
        "box at column 4, row 20 is reached only past the enemy at column 3, row 20: play-test it",
        "the way out (row 1) is reached only in a walk past an enemy by these rules: play-test it",
    };
    ASSERT_EQ(listed(), texts);
    // A screen reader hears which kind each is.
    QListWidget* list = mainWindow.findingsPanel()->list();
    QAccessibleInterface* listed = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(listed, nullptr);
    const std::vector<std::string> heard = {"error: " + texts[0], "play-test: " + texts[1],
                                            "play-test: " + texts[2]};
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* item = listed->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), heard[static_cast<std::size_t>(i)]);
    }

    const QColor red(0xe0, 0x10, 0x10);
    // Along the top edge of a cell, `line` pixels down: which of its 16 pixels are red.
    const auto redAlongTop = [&](const QImage& image, Cell c, int line) {
        std::string row;
        const QImage square = squareOf(image, c.x, c.y);
        for (int x = 0; x < 16; ++x) row += square.pixelColor(x, line) == red ? '#' : '.';
        return row;
    };
    const std::string solid(16, '#');
    const std::string dashed = "####..####..####";
    // Below a two-pixel band only the side edges cross the line.
    const std::string sides = "##............##";
    // The first finding is current: its cell thick and solid, the enemy's cell dashed.
    QImage image = shown(field());
    EXPECT_EQ(redAlongTop(image, {7, 9}, 0), solid);
    EXPECT_EQ(redAlongTop(image, {7, 9}, 2), solid);
    EXPECT_EQ(redAlongTop(image, {3, 20}, 0), dashed);
    EXPECT_EQ(redAlongTop(image, {3, 20}, 1), dashed);
    EXPECT_EQ(redAlongTop(image, {3, 20}, 2), sides);

    // On the box's finding, its cells are the thick ones, the fault's frame back to two pixels.
    QTest::keyClick(list, Qt::Key_Down);
    image = shown(field());
    EXPECT_EQ(redAlongTop(image, {7, 9}, 1), solid);
    EXPECT_EQ(redAlongTop(image, {7, 9}, 2), sides);
    EXPECT_EQ(redAlongTop(image, {3, 20}, 2), dashed);
    EXPECT_EQ(redAlongTop(image, {4, 20}, 2), dashed);
    // Its left edge is dashed too, from the top corner down.
    const QImage box = squareOf(image, 4, 20);
    std::string left;
    for (int y = 0; y < 16; ++y) left += box.pixelColor(0, y) == red ? '#' : '.';
    EXPECT_EQ(left, dashed);
}

TEST_F(CheckTest, ACodeBoxThatIsNotTheFieldsLevelCodeIsAQuestionNotAFault) {
    mainWindow.document().layField(
        drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P.$.H"}));
    mainWindow.makeLevelButton()->click();
    pressCheck(field());
    EXPECT_EQ(listed(), std::vector<std::string>{"no findings"});
    // An F typed by habit into the box, while the window is open: the list follows.
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    box->moveCursor(QTextCursor::Start);
    box->insertPlainText("f");
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_TRUE(listed()[0].starts_with("the code box is not a level code: '"));
    ASSERT_EQ(mainWindow.findingsPanel()->findings().size(), 1u);
    EXPECT_FALSE(mainWindow.findingsPanel()->findings()[0].fails);
    // The field changed under a made code: the box holds another level.
    box->undo();
    ASSERT_EQ(listed(), std::vector<std::string>{"no findings"});
    mainWindow.document().layField(
        drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P$..H"}));
    EXPECT_EQ(listed(), std::vector<std::string>{
                            "the code box holds another level than the field: they differ first "
                            "at column 2, row 20"});
}

TEST_F(CheckTest, TheListSaysItsEndsWhyReturnWentNowhereAndHowTheFindingsChanged) {
    const MapGrid enemy = drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P.E$H"});
    mainWindow.document().layField(enemy);
    pressCheck(field());
    QListWidget* list = mainWindow.findingsPanel()->list();
    auto* panelVoice = mainWindow.findingsPanel()->findChild<Announcer*>();
    ASSERT_NE(panelVoice, nullptr);
    const auto heardAfter = [&](Announcer* voice, QWidget* target, Qt::Key key,
                                Qt::KeyboardModifiers modifiers = {}) {
        QSignalSpy spoken(voice, &Announcer::spoken);
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
        std::vector<std::string> said;
        for (const QList<QVariant>& args : spoken)
            said.push_back(args.at(0).toString().toStdString());
        return said;
    };
    using Said = std::vector<std::string>;
    EXPECT_EQ(heardAfter(panelVoice, list, Qt::Key_Up), Said{"top of the list"});
    EXPECT_EQ(heardAfter(panelVoice, list, Qt::Key_Down), Said{});
    EXPECT_EQ(heardAfter(panelVoice, list, Qt::Key_Down), Said{"end of the list"});
    EXPECT_EQ(heardAfter(panelVoice, list, Qt::Key_End), Said{"end of the list"});

    // Changes made in the editor's window are told there, after the change's own sentence.
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    field()->setFocus(Qt::OtherFocusReason);
    field()->setCursorCell({3, 20});
    EXPECT_EQ(heardAfter(mainWindow.announcer(), field(), Qt::Key_Delete),
              Said{"cleared, column 3, row 20; no findings now"});
    EXPECT_EQ(listed(), std::vector<std::string>{"no findings"});
    EXPECT_EQ(
        heardAfter(mainWindow.announcer(), field(), Qt::Key_Z, Qt::ControlModifier),
        Said{"undo: cleared, column 3, row 20, 1 cell; 2 findings now: box at column 4, row 20 is "
             "reached only past the enemy at column 3, row 20: play-test it; the way out (row 1) "
             "is reached only in a walk past an enemy by these rules: play-test it"});
    // Bricks laid where they change no finding: nothing more is said.
    field()->setCursorCell({1, 1});
    EXPECT_EQ(heardAfter(mainWindow.announcer(), field(), Qt::Key_Space),
              Said{"5 кирпичи laid, column 1, row 1"});

    // Return where there is no cell to go to says so. Only a file brings a border cell.
    MapGrid border = enemy;
    border.set(3, 20, 0);
    border.set(21, 3, 5);
    const TempDir dir;
    const std::string path = dir.file("border.trq");
    writeBytes(path, formatMap(border));
    if (mainWindow.document().isModified()) prompts.closeAnswers.push_back(CloseAnswer::Discard);
    prompts.answers.push_back(QString::fromStdString(path));
    mainWindow.openMapButton()->click();
    ASSERT_EQ(mainWindow.document().grid(), border);
    pressCheck(field());
    ASSERT_EQ(listed(),
              std::vector<std::string>{"cell 21,3 holds 5, which the level code leaves out"});
    EXPECT_EQ(heardAfter(panelVoice, list, Qt::Key_Return),
              Said{"this finding has no cell on the field to go to"});
    border.set(21, 3, 0);
    writeBytes(path, formatMap(border));
    if (mainWindow.document().isModified()) prompts.closeAnswers.push_back(CloseAnswer::Discard);
    prompts.answers.push_back(QString::fromStdString(path));
    mainWindow.openMapButton()->click();
    ASSERT_EQ(listed(), std::vector<std::string>{"no findings"});
    EXPECT_EQ(heardAfter(panelVoice, list, Qt::Key_Return), Said{"no findings: nothing to go to"});
}

}  // namespace
}  // namespace trellin
