// SPDX-License-Identifier: MIT
#include <QSignalSpy>

#include "editor/field/announcer.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Drives the editor window by key presses and checks the sentences its announcer emits for a
// screen reader. Two tests walk a table of keys in which a step starts from the cursor, field,
// selection and clipboard the earlier steps left, so rows can't be reordered or dropped alone. Two
// more call the window's file and level-code methods directly and listen with a spy of their own.
// Sentences are collected through the announcer's spoken signal, and pending events are run before
// they are compared. Silence is an expected result too, checked as an empty list.
class SpeechTest : public EditorTest {
protected:
    // The focus matters because saidFor sends its key to whichever widget has it. A failed ASSERT
    // here keeps the test body from running, so no key goes to a wrong widget. Running the events
    // at the end uses up the entry sentence before a spy exists to hear it.
    void SetUp() override {
        EditorTest::SetUp();
        field()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(field()->hasFocus());
        // Entering the field says where the cursor is; the steps start after it.
        QCoreApplication::processEvents();
    }
    // The sentences a key made the window say, once its events are handled.
    std::vector<std::string> saidFor(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        // The spy lives for one call, so it holds what this key caused and nothing from earlier
        // steps. It must be made before the click, or a sentence emitted during the click would be
        // lost.
        QSignalSpy spoken(mainWindow.announcer(), &Announcer::spoken);
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        // Sentences may come from queued events rather than from the click itself, so the queue is
        // run before the spy is read.
        QCoreApplication::processEvents();
        return sentences(spoken);
    }
    // Takes the first argument of each recorded emission, in the order emitted. A sentence said
    // twice gives two entries, and silence gives an empty list.
    static std::vector<std::string> sentences(const QSignalSpy& spoken) {
        std::vector<std::string> said;
        for (const QList<QVariant>& args : spoken)
            said.push_back(args.at(0).toString().toStdString());
        return said;
    }
};

// Starts at column 1, row 1 with 5 picked. The anchor moves with the strokes: the line ends at
// (20, 2), so the later rectangle runs from there down column 20 to row 20.
TEST_F(SpeechTest, EachCommandSaysItsResultOnce) {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Null marks a step that must be silent; the loop turns it into an empty list and never
        // builds a string from it.
        const char* said;
    };
    const Qt::KeyboardModifiers none;
    // The fill's 342 comes from the strokes before it: row 2 and column 20 hold 6, which closes
    // off rows 3 to 20 and columns 1 to 19, 18 × 19 = 342 cells. The cut takes the 2 by 2 block
    // into the clipboard, and the refused copy with nothing selected leaves it there for the
    // paste.
    const std::vector<Step> steps = {
        {Qt::Key_Z, Qt::ControlModifier, "nothing to undo"},
        {Qt::Key_Down, none, nullptr},  // Orca reads the focused cell itself
        {Qt::Key_Space, none, "5 кирпичи laid, column 1, row 2"},
        {Qt::Key_Space, none, "nothing changed: 5 кирпичи laid, column 1, row 2"},
        {Qt::Key_6, none, "6 бетон picked"},
        {Qt::Key_End, none, nullptr},
        {Qt::Key_Space, Qt::ShiftModifier, "line of 6 бетон, columns 1 to 20, row 2"},
        {Qt::Key_Z, Qt::ControlModifier, "undo: line of 6 бетон, columns 1 to 20, row 2, 20 cells"},
        {Qt::Key_Y, Qt::ControlModifier, "redo: line of 6 бетон, columns 1 to 20, row 2, 20 cells"},
        {Qt::Key_Y, Qt::ControlModifier, "nothing to redo"},
        {Qt::Key_PageDown, none, nullptr},
        {Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier,
         "rectangle of 6 бетон, column 20, rows 2 to 20"},
        {Qt::Key_4, none, "2 лестница picked"},
        {Qt::Key_Home, none, nullptr},
        {Qt::Key_Space, Qt::ControlModifier, "fill of 2 лестница, 342 cells"},
        {Qt::Key_Delete, none, "cleared, column 1, row 20"},
        {Qt::Key_R, none, "row 20: 0 пробел 1, 2 лестница 2 to 19, 6 бетон 20"},
        {Qt::Key_C, none, "column 1: 0 пробел 1, 6 бетон 2, 2 лестница 3 to 19, 0 пробел 20"},
        {Qt::Key_F, none, "no player; no enemy; no box; no rescue ladder"},
        {Qt::Key_Right, Qt::ShiftModifier, "2 by 1 selected, columns 1 to 2, row 20"},
        {Qt::Key_Up, Qt::ShiftModifier, "2 by 2 selected, columns 1 to 2, rows 19 to 20"},
        {Qt::Key_C, Qt::ControlModifier, "copied 2 by 2, columns 1 to 2, rows 19 to 20"},
        {Qt::Key_X, Qt::ControlModifier, "cut 2 by 2, columns 1 to 2, rows 19 to 20"},
        {Qt::Key_Right, Qt::AltModifier, "moved right, columns 2 to 3, rows 19 to 20"},
        {Qt::Key_Down, Qt::AltModifier, "nothing changed: the selection is at the field's edge"},
        // What was cut is space: flipping it changes nothing.
        {Qt::Key_X, none, "nothing changed: flipped left to right, columns 2 to 3, rows 19 to 20"},
        {Qt::Key_Escape, none, "selection cleared"},
        {Qt::Key_C, Qt::ControlModifier, "nothing selected"},
        {Qt::Key_V, none, nullptr},  // not a command
        {Qt::Key_V, Qt::ControlModifier, "pasted 2 by 2, columns 2 to 3, rows 19 to 20"},
        {Qt::Key_A, Qt::ControlModifier, "all selected"},
        {Qt::Key_Y, none, "flipped top to bottom, the whole field"},
        {Qt::Key_Escape, none, "selection cleared"},
        {Qt::Key_Left, Qt::AltModifier, "level shifted left"},
    };
    // EXPECT lets the walk go on after a miss, but later steps build on that one, so the first
    // failure reported is the one to look into.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.said ? step.said : "(silence)");
        // Whole lists are compared, so a sentence said twice fails as surely as a missing one.
        EXPECT_EQ(saidFor(step.key, step.modifiers),
                  step.said ? std::vector<std::string>{step.said} : std::vector<std::string>{});
    }
}

// Counts in undo sentences are of changed cells, not pasted ones. The copied pair is 6 and space;
// pasted at (2, 2) it changes column 2 alone, since space over space is no change, hence "1 cell".
// Pasted at column 20, its second column would be 21, off the field, hence "1 column left out".
// The later copy of rows 19 to 20 pasted at row 20 loses its second row the same way.
TEST_F(SpeechTest, WhereTheCursorIsAndWhatAStepLeftOut) {
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Null stands for silence, as in the table above.
        const char* said;
    };
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // A move into another row is silent here: its place is the focused cell's description,
    // which Orca reads with the cell (the accessibility test holds it).
    const std::vector<Step> steps = {
        {Qt::Key_Left, none, "the field's edge, column 1, row 1"},
        {Qt::Key_Left, ctrl, "the field's edge, column 1, row 1"},
        {Qt::Key_Up, none, "the field's edge, column 1, row 1"},
        {Qt::Key_End, ctrl, nullptr},
        {Qt::Key_Right, none, "the field's edge, column 20, row 20"},
        {Qt::Key_Down, ctrl, "the field's edge, column 20, row 20"},
        {Qt::Key_Up, none, nullptr},
        {Qt::Key_PageUp, none, nullptr},
        {Qt::Key_Home, ctrl, nullptr},  // along the row: Orca says the column
        {Qt::Key_6, none, "6 бетон picked"},
        {Qt::Key_Space, none, "6 бетон laid, column 1, row 1"},
        {Qt::Key_Right, shift, "2 by 1 selected, columns 1 to 2, row 1"},
        {Qt::Key_C, ctrl, "copied 2 by 1, columns 1 to 2, row 1"},
        {Qt::Key_Escape, none, "selection cleared"},
        {Qt::Key_Down, none, nullptr},
        {Qt::Key_V, ctrl, "pasted 2 by 1, columns 2 to 3, row 2"},
        // The step's sentence first, not the selection it puts back.
        {Qt::Key_Z, ctrl, "undo: pasted 2 by 1, columns 2 to 3, row 2, 1 cell"},
        {Qt::Key_Y, ctrl, "redo: pasted 2 by 1, columns 2 to 3, row 2, 1 cell"},
        {Qt::Key_End, none, nullptr},
        {Qt::Key_V, ctrl, "pasted 1 by 1, column 20, row 2, 1 column left out"},
        {Qt::Key_Z, ctrl, "undo: pasted 1 by 1, column 20, row 2, 1 column left out, 1 cell"},
        {Qt::Key_Escape, none, "selection cleared"},
        {Qt::Key_PageDown, none, nullptr},
        {Qt::Key_Space, none, "6 бетон laid, column 20, row 20"},
        {Qt::Key_Up, shift, "1 by 2 selected, column 20, rows 19 to 20"},
        {Qt::Key_C, ctrl, "copied 1 by 2, column 20, rows 19 to 20"},
        {Qt::Key_Escape, none, "selection cleared"},
        {Qt::Key_Down, none, nullptr},
        {Qt::Key_V, ctrl, "pasted 1 by 1, column 20, row 20, 1 row left out"},
        // One rescue ladder of two cells is one ladder.
        {Qt::Key_7, none, "-3 спасение picked"},
        {Qt::Key_Space, none, "-3 спасение laid, column 20, row 20"},
        {Qt::Key_Up, none, nullptr},
        {Qt::Key_Space, none, "-3 спасение laid, column 20, row 19"},
        {Qt::Key_F, none, "no player; no enemy; no box; 1 rescue ladder, 2 cells"},
    };
    // The cursor, selection and clipboard carry over from step to step, as in the test above.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.said ? step.said : "(silence)");
        EXPECT_EQ(saidFor(step.key, step.modifiers),
                  step.said ? std::vector<std::string>{step.said} : std::vector<std::string>{});
    }
}

// A failed open still keeps what it read: 5, 5 and -6 are laid before the x stops it, and they
// form one undo step, so a single Ctrl+Z takes back the three cells.
TEST_F(SpeechTest, AnOpenStoppedByABadLineSaysWhatItLaidOnceTheErrorIsShown) {
    TempDir dir;
    const std::string bad = dir.file("bad.trq");
    writeBytes(bad, "5\r\n5\r\n-6\r\nx\r\n");  // three cells, then no number
    // Made before the open so that it hears whatever the open says, at once or from the event
    // queue.
    QSignalSpy spoken(mainWindow.announcer(), &Announcer::spoken);
    mainWindow.openMap(QString::fromStdString(bad));
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(sentences(spoken),
              std::vector<std::string>{"3 cells laid from bad.trq before the error; undo takes "
                                       "them back"});
    // saidFor listens with its own spy, but the outer one hears this undo as well, which is why it
    // is cleared before the next open.
    EXPECT_EQ(saidFor(Qt::Key_Z, Qt::ControlModifier),
              std::vector<std::string>{"undo: open, 3 cells"});

    // A file that cannot be read lays nothing: its error box is all.
    spoken.clear();
    // Nothing has written this file, so the open fails before a cell is read.
    mainWindow.openMap(QString::fromStdString(dir.file("missing.trq")));
    QCoreApplication::processEvents();
    // The list of errors keeps the first box, so 2 means that this open added one.
    EXPECT_EQ(prompts.errors.size(), 2u);
    EXPECT_EQ(sentences(spoken), std::vector<std::string>{});
}

// One spy spans save, open and level code, so the comparison also checks their order and that no
// extra sentence slips in between.
TEST_F(SpeechTest, FilesTheLevelCodeAndCtrlArrows) {
    TempDir dir;
    const QString map = QString::fromStdString(dir.file("level1.trq"));
    // The save asks for a path, so the answer must be waiting before saveMap is called; openMap is
    // given its path directly.
    prompts.answers.push_back(map);
    QSignalSpy spoken(mainWindow.announcer(), &Announcer::spoken);
    mainWindow.saveMap();
    QCoreApplication::processEvents();
    mainWindow.openMap(map);
    QCoreApplication::processEvents();
    mainWindow.makeLevelCode();  // "20,121,20,121,20,121,20,37,"
    QCoreApplication::processEvents();
    EXPECT_EQ(sentences(spoken), (std::vector<std::string>{"saved level1.trq", "opened level1.trq",
                                                           "level code made, 8 numbers"}));

    // Ctrl+arrows stop at the next cell holding another value; Orca reads the cell itself.
    MapGrid grid;
    // The single 5 in a row of spaces gives Ctrl+Right three stops: column 7, where the value
    // turns to 5, column 8, where it turns back to 0, and column 20, the edge, as no other value
    // follows.
    grid.set(7, 1, 5);
    mainWindow.document().layField(grid);
    // Run before the next key so that a sentence caused by the new field isn't counted as that
    // key's.
    QCoreApplication::processEvents();
    EXPECT_EQ(saidFor(Qt::Key_Right, Qt::ControlModifier), std::vector<std::string>{});
    EXPECT_EQ(field()->cursorCell(), Cell(7, 1));
    saidFor(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(field()->cursorCell(), Cell(8, 1));
    saidFor(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(field()->cursorCell(), Cell(20, 1));
    // Going left from column 20 the spaces end at the 5 in column 7, and the selection takes in
    // both ends: 20 - 7 + 1 = 14 columns.
    EXPECT_EQ(saidFor(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier),
              std::vector<std::string>{"14 by 1 selected, columns 7 to 20, row 1"});
}

}  // namespace
}  // namespace trellin
