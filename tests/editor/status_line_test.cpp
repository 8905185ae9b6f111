// SPDX-License-Identifier: MIT
// The strip under the controls: the level's file, its saved state, whether the code box holds
// the field's level code, and the last sentence told to a screen reader.
#include "editor/window/status_line.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>

#include "editor/field/announcer.h"
#include "editor_fixture.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

class StatusLineTest : public EditorTest {
protected:
    // The state once shown: the line shows changes a moment after them.
    QString state() {
        // Unchanged is an answer too: the caller compares.
        static_cast<void>(QTest::qWaitFor(
            [&] { return mainWindow.statusLine()->stateText() != shownBefore; }, 1000));
        shownBefore = mainWindow.statusLine()->stateText();
        return shownBefore;
    }
    QString shownBefore = mainWindow.statusLine()->stateText();
    TempDir dir;
};

TEST_F(StatusLineTest, FollowsTheFileTheFieldAndTheCode) {
    EXPECT_EQ(state(), "new level, no changes, no level code");
    clickCell(2, 2);
    EXPECT_EQ(state(), "new level, unsaved changes, no level code");
    mainWindow.makeLevelButton()->click();
    EXPECT_EQ(state(), "new level, unsaved changes, level code up to date");
    clickCell(3, 3);
    EXPECT_EQ(state(), "new level, unsaved changes, level code out of date");
    mainWindow.document().history()->undo();
    EXPECT_EQ(state(), "new level, unsaved changes, level code up to date");

    prompts.answers.push_back(QString::fromStdString(dir.file("castle.trq")));
    mainWindow.saveMapButton()->click();
    EXPECT_EQ(state(), "castle.trq, saved, level code up to date");

    // A no-break space typed where the code has a space is not the field's code.
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString(QChar(0x00A0)));
    EXPECT_EQ(state(), "castle.trq, saved, level code typed by hand");
    end.deletePreviousChar();
    EXPECT_EQ(state(), "castle.trq, saved, level code up to date");
    box->clear();
    EXPECT_EQ(state(), "castle.trq, saved, no level code");
}

TEST_F(StatusLineTest, ShowsWhatTheScreenReaderWasTold) {
    clickCell(4, 5);
    field()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field(), Qt::Key_R);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return mainWindow.announcer()->sentence().startsWith("row 5: "); }));
    EXPECT_EQ(mainWindow.statusLine()->sentence(), mainWindow.announcer()->sentence());
    // The row's runs are longer than the line: what shows is cut, the whole is its tooltip.
    const auto labels = mainWindow.statusLine()->findChildren<QLabel*>();
    auto shown = labels.end();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shown = std::find_if(labels.begin(), labels.end(), [&](QLabel* label) {
            return label->toolTip() == mainWindow.statusLine()->sentence();
        });
        return shown != labels.end();
    }));
    EXPECT_LE((*shown)->fontMetrics().horizontalAdvance((*shown)->text()), (*shown)->width());
    EXPECT_TRUE((*shown)->text().startsWith("row 5: "));
}

// Under the controls, which keep their places: the window keeps its size and nothing scrolls.
// A window too low for both keeps the controls whole and hides the line.
TEST_F(StatusLineTest, LiesUnderTheControls) {
    const StatusLine* line = mainWindow.statusLine();
    ASSERT_TRUE(line->isVisible());
    const auto* scroll = mainWindow.findChild<QScrollArea*>("ClientArea");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(mainWindow.size(), QSize(644, 425));
    EXPECT_GE(line->geometry().top(), 377);
    EXPECT_EQ(line->geometry().bottom(), 424);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_EQ(mainWindow.saveMapButton()->mapTo(&mainWindow, QPoint(0, 0)), QPoint(8, 336));
    // Its words are drawn, and drawn again when they change.
    const QImage before = shown(mainWindow.statusLine());
    const auto dark = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 96;
        return count;
    };
    EXPECT_GT(dark(before), 50);
    clickCell(1, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(mainWindow.statusLine()) != before; }));

    mainWindow.resize(644, 390);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !line->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scroll->verticalScrollBar()->isVisible(); }));
    mainWindow.resize(644, 425);
    EXPECT_TRUE(QTest::qWaitFor([&] { return line->isVisible(); }));
}

}  // namespace
}  // namespace trellin
