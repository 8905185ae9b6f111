// SPDX-License-Identifier: MIT
// The field's history: steps, Ctrl+Z / Ctrl+Shift+Z / Ctrl+Y, Open as one step, laying the
// code box's level code, and the question before closing with unsaved work.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>

#include "editor_fixture.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "qtest_pointer.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Drives the window with typed keys and real files in a temporary folder, comparing snapshots of
// the field taken between steps. gtest builds a new fixture for each test, so each begins with its
// own window, history and folder.
class HistoryTest : public EditorTest {
protected:
    // The base goes first: it shows the window, which gives it the native handle passed on here.
    void SetUp() override {
        EditorTest::SetUp();
        startPointerAfresh(mainWindow.windowHandle());
    }

    // The key as the user types it, to whatever has the focus.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(mainWindow.windowHandle(), k, modifiers);
    }
    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redoKey() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void redoKeyY() { key(Qt::Key_Y, Qt::ControlModifier); }

    // A snapshot held by value, so later steps do not alter it.
    struct State {
        MapGrid grid;
        QImage picture;  // null while there is none
    };
    State state() { return {mainWindow.document().grid(), field()->image()}; }
    // Compares the cells, the field's picture and, if there is a picture, what the window really
    // paints, so a step that restores the data without repainting is caught. `when` tells in a
    // failure which step it was.
    void expectState(const State& s, const char* when) {
        EXPECT_EQ(mainWindow.document().grid(), s.grid) << when;
        EXPECT_EQ(field()->image(), s.picture) << when;
        if (!s.picture.isNull()) {
            EXPECT_EQ(shown(field()), s.picture) << when;
        }
    }
    // Open, discarding unsaved work when it asks.
    void openFile(const std::string& path) {
        // Queued only when the question will come: an answer left over would be taken by the next
        // question in the test. Both queues must be filled before the click, because the dialogs
        // are answered during it.
        if (mainWindow.document().isModified())
            prompts.closeAnswers.push_back(CloseAnswer::Discard);
        prompts.answers.push_back(QString::fromStdString(path));
        mainWindow.openMapButton()->click();
    }

    TempDir dir;
};

// Four steps are made but four states are kept counting the start, so states[3] stands for the
// third and fourth step together.
TEST_F(HistoryTest, UndoAndRedoByKeysWalkThroughEveryStepPixelForPixel) {
    std::vector<State> states{state()};
    clickCell(3, 3);
    states.push_back(state());
    // Position 5 has code 6, so the fill differs from the brick already at (3, 3) and has to go
    // round it.
    select(5);
    clickWith(Qt::ControlModifier, 10, 10);  // fill around the brick
    states.push_back(state());
    clickCell(3, 3, Qt::RightButton);
    clickWith(Qt::ShiftModifier, 8, 1, Qt::RightButton);
    states.push_back(state());  // only its last step is kept as a state
    ASSERT_EQ(mainWindow.document().history()->count(), 4);

    undoKey();
    // No state was kept between the third and fourth step, so only the history's index can be
    // checked here.
    EXPECT_EQ(mainWindow.document().history()->index(), 3);
    undoKey();
    expectState(states[2], "after undoing line and press");
    undoKey();
    expectState(states[1], "after undoing the fill");
    undoKey();
    // The field stays white; the grid and every square are as at start.
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
    // The first state cannot be compared here, as its picture was null and undoing does not take a
    // picture away again. 320 pixels are 20 cells of 16.
    QImage white(320, 320, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(field()->image(), white);
    undoKey();  // nothing left to undo
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());

    redoKey();
    expectState(states[1], "after redoing the press");
    redoKeyY();
    expectState(states[2], "after redoing the fill");
    // The last two steps are redone with one key each, which shows that both shortcuts move the
    // same history.
    redoKey();
    redoKeyY();
    expectState(states[3], "after redoing all");
    redoKey();  // nothing left to redo
    expectState(states[3], "after one redo too many");
}

TEST_F(HistoryTest, AStepThatChangesNothingIsNotRecordedAndANewStepDropsTheRedos) {
    clickCell(4, 4);
    clickCell(4, 4);  // draws again, changes nothing
    // A fill with bricks that starts on a brick finds nothing to change, so the count stays at the
    // one step of the first press.
    clickWith(Qt::ControlModifier, 4, 4);
    EXPECT_EQ(mainWindow.document().history()->count(), 1);
    clickCell(5, 4);
    undoKey();
    // Laid after an undo, this step replaces the undone one at (5, 4), so the count is 2 and not
    // 3, and the redo that follows finds nothing.
    clickCell(6, 4);
    EXPECT_EQ(mainWindow.document().history()->count(), 2);
    redoKey();
    MapGrid expected;
    expected.set(4, 4, 5);
    expected.set(6, 4, 5);
    EXPECT_EQ(mainWindow.document().grid(), expected);
}

TEST_F(HistoryTest, KeysWorkInTheCoordinateBoxesButTheCodeBoxKeepsThem) {
    clickCell(2, 2);
    clickCell(3, 2);
    mainWindow.columnBox()->setFocus();
    // The box already shows column 3 from the last click, so the typed digits make "377".
    QTest::keyClicks(mainWindow.columnBox(), "77");
    undoKey();
    EXPECT_EQ(mainWindow.document().grid().at(3, 2), 0);
    EXPECT_EQ(columnText(), "377");  // the box's own text is not undone
    redoKeyY();
    EXPECT_EQ(mainWindow.document().grid().at(3, 2), 5);
    // One step is now undone and one is still there, so in the code box below a stray undo or a
    // stray redo would each change the grid.
    mainWindow.rowBox()->setFocus();
    undoKey();
    EXPECT_EQ(mainWindow.document().grid().at(3, 2), 0);

    QPlainTextEdit* box = mainWindow.levelCodeBox();
    box->setFocus();
    QTest::keyClicks(box, "12,");
    // Taken before the keys go to the code box: the grid has to equal it after both undo and redo.
    const MapGrid before = mainWindow.document().grid();
    undoKey();
    EXPECT_EQ(mainWindow.document().grid(), before);
    EXPECT_NE(box->toPlainText(), "12,");  // the box undid its own typing
    const QString undone = box->toPlainText();
    redoKey();
    redoKeyY();
    EXPECT_EQ(mainWindow.document().grid(), before);
    EXPECT_NE(box->toPlainText(), undone);  // Ctrl+Shift+Z redid the box's typing

    // The palette, where the focus starts, leaves the keys to the history.
    palette()->item(palette()->itemIndex())->setFocus();
    // The step undone from the row box is still waiting, as the code box let none of its keys
    // through to the history.
    redoKey();
    EXPECT_EQ(mainWindow.document().grid().at(3, 2), 5);
}

TEST_F(HistoryTest, OpenIsOneStepAndCellsWithoutATileGetTheirSquaresBack) {
    clickCell(3, 3);  // bricks under the cell that the file sets to 4, which has no tile
    clickCell(5, 5);
    const State before = state();
    MapGrid file;
    // With no tile to draw for code 4, the square keeps showing the bricks, so after the Open cell
    // and picture disagree. Undo and redo must bring back both as they were.
    file.set(3, 3, 4);
    file.set(1, 1, 6);
    // The grid has a 21st row and column that the field does not show; setting a cell there checks
    // that the step covers them too.
    file.set(21, 21, -3);
    const std::string path = dir.file("a.trq");
    writeBytes(path, formatMap(file));
    openFile(path);
    ASSERT_EQ(mainWindow.document().grid(), file);
    EXPECT_EQ(squareOf(field()->image(), 3, 3), expectedSquare(5));
    const State opened = state();
    // Two presses and the Open, however many cells the file changed.
    EXPECT_EQ(mainWindow.document().history()->count(), 3);

    undoKey();
    expectState(before, "after undoing the Open");
    redoKey();
    expectState(opened, "after redoing the Open");

    // The same file again changes nothing and records nothing.
    openFile(path);
    EXPECT_EQ(mainWindow.document().history()->count(), 3);
}

// A file that fails half way still leaves its earlier lines in the grid, and one undo has to take
// back just those.
TEST_F(HistoryTest, OpenThatStopsAtABadLineIsOneStepOfTheCellsItChanged) {
    clickWith(Qt::ControlModifier, 1, 1);  // all bricks
    const State before = state();
    std::string text;
    // Lines fill the grid row by row, 21 to a row: 30 lines are all of row 1 and nine cells of row
    // 2. So (9, 2) holds 6, and (10, 2) keeps its bricks.
    for (int i = 0; i < 30; ++i) text += "6\r\n";
    text += "x\r\n";
    const std::string path = dir.file("bad.trq");
    writeBytes(path, text);
    openFile(path);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(mainWindow.document().grid().at(9, 2), 6);
    EXPECT_EQ(mainWindow.document().grid().at(10, 2), 5);
    undoKey();
    expectState(before, "after undoing the stopped Open");
    // The fill and the stopped Open; an undone step still counts until a new one replaces it.
    EXPECT_EQ(mainWindow.document().history()->count(), 2);
}

TEST_F(HistoryTest, OpenOfAFileWithoutTilesNeverCreatesThePictureOnUndo) {
    std::string text;
    // 441 lines are 21 rows of 21, one for each cell of the grid.
    for (int i = 0; i < 441; ++i) text += "7\r\n";  // no material has 7
    const std::string path = dir.file("sevens.trq");
    writeBytes(path, text);
    openFile(path);
    ASSERT_EQ(mainWindow.document().grid().at(20, 20), 7);
    ASSERT_EQ(mainWindow.document().history()->count(), 1);
    // Since no cell was ever drawn, there is no picture to restore. Going back and forth must not
    // make one, or the field would change its look though nothing was laid.
    undoKey();
    redoKey();
    undoKey();
    EXPECT_EQ(mainWindow.document().grid(), MapGrid());
    EXPECT_FALSE(mainWindow.document().picture().exists());
}

TEST_F(HistoryTest, HistoryHoldsTenThousandStepsAndSavingKeepsIt) {
    // Through the window's actions, as its pointer events call them: faster than events.
    for (int step = 0; step < 10'001; ++step) {
        // Steps run along the rows, 20 to a row: step 21 gives pixel (16, 16), which is cell (2,
        // 2). The press takes no position, so the pointer has to be tracked first.
        mainWindow.trackPointer((step % 20) * 16, ((step / 20) % 20) * 16);
        // Each pass over the 400 cells lays bricks or clears them: every press changes one.
        mainWindow.pressCell((step / 400) % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
    }
    // Saving falls after the last press and before the count, so a save that cleared the history
    // would show at once.
    prompts.answers.push_back(QString::fromStdString(dir.file("kept.trq")));
    mainWindow.saveMapButton()->click();
    EXPECT_EQ(mainWindow.document().history()->count(), 10'000);
    // Undone directly on the stack, since 10,000 key events would take far longer.
    for (int i = 0; i < 10'000; ++i) mainWindow.document().history()->undo();
    // The oldest step left is the second: only the first press remains, and stays.
    MapGrid expected;
    expected.set(1, 1, 5);
    EXPECT_EQ(mainWindow.document().grid(), expected);
    EXPECT_FALSE(mainWindow.document().history()->canUndo());
    undoKey();
    EXPECT_EQ(mainWindow.document().grid(), expected);
}

// A level code holds the 20 x 20 field only. Laying one must replace all of that, including cells
// it clears, and leave row 21 and column 21 alone.
TEST_F(HistoryTest, LayLevelCodeLaysTheFieldAsOneStepAndLeavesTheBorder) {
    MapGrid border;
    border.set(21, 1, 6);
    border.set(5, 21, -3);
    // Lies inside the field where the target has 0, so it must be gone afterwards, unlike the two
    // border cells.
    border.set(2, 3, 1);
    const std::string path = dir.file("border.trq");
    writeBytes(path, formatMap(border));
    openFile(path);
    MapGrid target;
    for (int i = 1; i <= 20; ++i) target.set(i, i, -6);
    target.set(1, 20, 2);
    mainWindow.levelCodeBox()->setPlainText(QString::fromStdString(levelCode(target)));
    const State before = state();

    mainWindow.layCodeAction()->trigger();
    EXPECT_TRUE(prompts.errors.empty());
    MapGrid expected = target;
    expected.set(21, 1, 6);
    expected.set(5, 21, -3);
    EXPECT_EQ(mainWindow.document().grid(), expected);
    const QImage picture = shown(field());
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) {
            // ASSERT ends the test at the first wrong square instead of reporting up to 400 of
            // them.
            ASSERT_EQ(squareOf(picture, x, y), expectedSquare(target.at(x, y))) << x << "," << y;
        }
    }
    undoKey();
    expectState(before, "after undoing the laid code");
}

TEST_F(HistoryTest, LayLevelCodeOfABadTextShowsTheDecodersMessageAndChangesNothing) {
    clickCell(2, 2);
    const State before = state();
    mainWindow.levelCodeBox()->setPlainText("5,x");
    std::string message;
    // The expected words are taken from the decoder itself, so rewording its message does not
    // break this test.
    try {
        decodeLevelCode("5,x");
    } catch (const std::exception& e) {
        message = e.what();
    }
    // Every text starts with an empty one, so without this check the comparison below could pass
    // with no message at all.
    ASSERT_FALSE(message.empty());
    mainWindow.layCodeAction()->trigger();
    ASSERT_EQ(prompts.errors.size(), 1u);
    // Only the start is compared, which leaves room for a full stop after the message.
    EXPECT_TRUE(prompts.errors[0].text.startsWith(QString::fromStdString(message)))
        << prompts.errors[0].text.toStdString();
    expectState(before, "after a bad code");
    EXPECT_EQ(mainWindow.document().history()->count(), 1);
}

TEST_F(HistoryTest, CodeBoxContextMenuKeepsItsItemsAndAddsLayThisLevelCode) {
    MapGrid target;
    target.set(4, 4, 1);
    mainWindow.levelCodeBox()->setPlainText(QString::fromStdString(levelCode(target)));
    QStringList items;
    // Must be set before the event is sent: the open menu runs its own event loop, and this timer
    // fires inside it. If no menu is open, `items` stays empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* a : menu->actions()) items.append(a->text());
        for (QAction* a : menu->actions()) {
            if (a->text() == "&Lay this level code on the field") {
                menu->close();
                a->trigger();
            }
        }
        menu->close();
    });
    QWidget* viewport = mainWindow.levelCodeBox()->viewport();
    // Sent to the viewport, the child that gets the mouse events of a text box. The event needs
    // the point twice, within the widget and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(items.contains("&Lay this level code on the field"))
        << items.join("|").toStdString();
    // Matched by part only, since Qt's standard items can carry mnemonics and shortcuts in their
    // text.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const QString& t) {
        return t.contains("Select All");
    })) << items.join("|").toStdString();
    EXPECT_EQ(mainWindow.document().grid(), target);
}

// Closes the window by close(), which returns false when the window refuses. Questions are
// answered from closeAnswers, and any save that follows takes its paths from answerPath in the
// order they were queued.
class CloseQuestionTest : public HistoryTest {
protected:
    void answerPath(const std::string& path) {
        prompts.answers.push_back(QString::fromStdString(path));
    }
};

// No answer is queued, so a question would also fail the test from within the prompts.
TEST_F(CloseQuestionTest, ClosingWithNothingUnsavedAsksNothing) {
    EXPECT_TRUE(mainWindow.close());
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(CloseQuestionTest, UndoingBackToTheSavedStateOrOpeningCountsAsUnchanged) {
    clickCell(2, 2);
    undoKey();
    const std::string path = dir.file("m.trq");
    writeBytes(path, formatMap(MapGrid()));
    clickCell(7, 7);
    openFile(path);  // changes nothing
    clickCell(8, 8);
    openFile(path);
    // Counted just before closing, so that the questions of the Opens do not hide one asked by the
    // close itself.
    const std::size_t asked = prompts.questions.size();  // by each Open after a change
    EXPECT_TRUE(mainWindow.close());
    EXPECT_EQ(prompts.questions.size(), asked);
}

// The question names the level's file, as the status line does.
TEST_F(CloseQuestionTest, NamesTheLevelsFile) {
    const std::string path = dir.file("castle.trq");
    writeBytes(path, formatMap(MapGrid()));
    openFile(path);
    clickCell(2, 2);
    prompts.closeAnswers.push_back(CloseAnswer::Cancel);
    EXPECT_FALSE(mainWindow.close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    // Only the file's name is given, without its folder.
    EXPECT_EQ(prompts.questions[0].text,
              "castle.trq: The field has changes that are not saved. Save before closing?");
    prompts.closeAnswers.push_back(CloseAnswer::Discard);
    EXPECT_TRUE(mainWindow.close());
}

TEST_F(CloseQuestionTest, ChangedFieldAsksAndCancelKeepsEverything) {
    clickCell(2, 2);
    prompts.closeAnswers.push_back(CloseAnswer::Cancel);
    EXPECT_FALSE(mainWindow.close());
    EXPECT_TRUE(mainWindow.isVisible());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0].caption, "editor_tests");
    EXPECT_TRUE(prompts.questions[0].text.contains("field"))
        << prompts.questions[0].text.toStdString();
    // The code box was not touched, so the question speaks of the field alone.
    EXPECT_FALSE(prompts.questions[0].text.contains("code"));
    EXPECT_EQ(mainWindow.document().grid().at(2, 2), 5);
    // Neither Cancel here nor Discard below may lead on to a save dialog.
    EXPECT_TRUE(prompts.asked.empty());

    prompts.closeAnswers.push_back(CloseAnswer::Discard);
    EXPECT_TRUE(mainWindow.close());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(CloseQuestionTest, SaveRunsSaveAndClosesOnlyWhenItWrote) {
    clickCell(3, 2);
    // Cancelled dialog: stays open.
    prompts.closeAnswers.push_back(CloseAnswer::Save);
    prompts.answers.push_back(std::nullopt);
    EXPECT_FALSE(mainWindow.close());
    // A folder cannot be written: the error shows and it stays open.
    prompts.closeAnswers.push_back(CloseAnswer::Save);
    // The path of the temporary folder itself, which cannot be opened for writing as a file.
    answerPath(dir.path().string());
    EXPECT_FALSE(mainWindow.close());
    // Still one error after two failed attempts: cancelling the dialog is not reported as an
    // error.
    EXPECT_EQ(prompts.errors.size(), 1u);
    // Written: closes.
    const std::string path = dir.file("saved.trq");
    prompts.closeAnswers.push_back(CloseAnswer::Save);
    answerPath(path);
    EXPECT_TRUE(mainWindow.close());
    MapGrid laid;
    laid.set(3, 2, 5);  // the bricks the click laid
    EXPECT_EQ(readBytes(path), formatMap(laid));
    // Each of the three attempts reached the save dialog, and no attempt opened a second one.
    EXPECT_EQ(prompts.asked.size(), 3u);
    for (const auto& asked : prompts.asked) EXPECT_EQ(asked.setup.name, "SaveDialog2");
}

TEST_F(CloseQuestionTest, TextTypedIntoTheCodeBoxAsksAndSaveWritesBoth) {
    clickCell(2, 2);
    mainWindow.makeLevelButton()->click();
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "7,");
    prompts.closeAnswers.push_back(CloseAnswer::Save);
    const std::string map = dir.file("m.trq");
    const std::string code = dir.file("c.txt");
    answerPath(map);
    // The order matters: the map is saved first and the code second, each taking the next path in
    // the queue.
    answerPath(code);
    EXPECT_TRUE(mainWindow.close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].text.contains("field"));
    EXPECT_TRUE(prompts.questions[0].text.contains("code"));
    MapGrid laid;
    laid.set(2, 2, 5);  // the bricks the click laid
    // The code file gets the box's text as it stands, with the typed "7," at its end, not a code
    // made anew from the field.
    EXPECT_EQ(readBytes(code), levelCode(laid) + "7,");
    EXPECT_EQ(readBytes(map), formatMap(laid));
}

TEST_F(CloseQuestionTest, CodeBoxAsksOnlyForTextTypedSinceMakeLevelOrSaveCode) {
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    mainWindow.makeLevelButton()->click();
    EXPECT_TRUE(mainWindow.close());  // made, not typed
    // The close above hid the window, so it must be shown again before it can take typing.
    mainWindow.show();
    box->setFocus();
    QTest::keyClicks(box, "1,");
    prompts.closeAnswers.push_back(CloseAnswer::Cancel);
    EXPECT_FALSE(mainWindow.close());
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_FALSE(prompts.questions[0].text.contains("field"));
    answerPath(dir.file("c.txt"));
    mainWindow.saveCodeButton()->click();
    EXPECT_TRUE(mainWindow.close());
    // Still the one question from before saving, so the last close asked nothing.
    EXPECT_EQ(prompts.questions.size(), 1u);
}

}  // namespace
}  // namespace trellin
