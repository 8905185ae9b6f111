// SPDX-License-Identifier: MIT
// Work that is not saved survives Open, Make level and the code box's menu keys.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include "editor_fixture.h"
#include "level/formats/map_format.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

class UnsavedWorkTest : public EditorTest {
protected:
    UnsavedWorkTest() {
        MapGrid grid;
        grid.set(4, 4, -6);
        writeBytes(otherMap, formatMap(grid));
    }
    void dropFile(const std::string& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint point = mainWindow.rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainWindow, &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&mainWindow, &drop);
        ASSERT_TRUE(drop.isAccepted());
        QCoreApplication::processEvents();  // the drop is read once it has ended
    }
    void openByButton() {
        prompts.answers.push_back(QString::fromStdString(otherMap));
        mainWindow.openMapButton()->click();
    }

    TempDir dir;
    const std::string otherMap = dir.file("other.trq");
};

// Open, from its button or a drop: Cancel keeps the field, its picture and its history.
TEST_F(UnsavedWorkTest, OpenAsksFirstAndCancelKeepsEverything) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "drop" : "button");
        clickCell(2, 2);
        const MapGrid grid = mainWindow.document().grid();
        const QImage picture = mainWindow.fieldView()->image();
        const int steps = mainWindow.document().history()->count();
        prompts.questions.clear();
        prompts.closeAnswers.push_back(CloseAnswer::Cancel);
        if (dropped) {
            dropFile(otherMap);
        } else {
            mainWindow.openMapButton()->click();  // no dialog may follow a Cancel
        }
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_EQ(prompts.questions[0].text,
                  "A new level: The field has changes that are not saved. Save before opening "
                  "another map?");
        EXPECT_EQ(mainWindow.document().grid(), grid);
        EXPECT_EQ(mainWindow.fieldView()->image(), picture);
        EXPECT_EQ(mainWindow.document().history()->count(), steps);
        EXPECT_TRUE(mainWindow.document().isModified());
        EXPECT_TRUE(prompts.asked.empty());
    }
}

TEST_F(UnsavedWorkTest, OpenAfterDiscardReadsTheMapAndAfterSaveKeepsTheWork) {
    // Not (2, 2): Qt drops a move to where the pointer already was in the test before.
    clickCell(6, 5);
    prompts.closeAnswers.push_back(CloseAnswer::Discard);
    openByButton();
    EXPECT_EQ(mainWindow.document().grid().at(4, 4), -6);
    EXPECT_EQ(mainWindow.document().grid().at(6, 5), 0);

    clickCell(3, 3);
    ASSERT_EQ(mainWindow.document().grid().at(3, 3), 5);
    ASSERT_TRUE(mainWindow.document().isModified());
    const std::string saved = dir.file("saved.trq");
    prompts.closeAnswers.push_back(CloseAnswer::Save);
    prompts.answers.push_back(QString::fromStdString(saved));
    dropFile(otherMap);
    MapGrid kept;
    kept.set(4, 4, -6);
    kept.set(3, 3, 5);
    EXPECT_EQ(readBytes(saved), formatMap(kept));
    EXPECT_EQ(mainWindow.document().grid().at(3, 3), 0);  // then the dropped map was read
    EXPECT_FALSE(mainWindow.document().isModified());
    EXPECT_EQ(prompts.questions.size(), 2u);
}

TEST_F(UnsavedWorkTest, AClickThatChangesNoCellLeavesNothingUnsaved) {
    // The untouched field's first click draws the white picture, nothing more.
    clickCell(1, 1, Qt::RightButton);
    ASSERT_TRUE(mainWindow.document().picture().exists());
    EXPECT_FALSE(mainWindow.document().isModified());
    EXPECT_EQ(mainWindow.document().history()->count(), 0);
    // Space laid on space, after the picture exists, neither.
    select(kSpacePosition);
    clickCell(2, 1);
    EXPECT_FALSE(mainWindow.document().isModified());
    EXPECT_TRUE(mainWindow.close());
}

TEST_F(UnsavedWorkTest, OpenWithNothingUnsavedAsksNothing) {
    openByButton();  // a fresh window
    clickCell(2, 2);
    QTest::keyClick(&mainWindow, Qt::Key_Z, Qt::ControlModifier);  // back to the opened map
    openByButton();
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(prompts.asked.size(), 2u);
}

TEST_F(UnsavedWorkTest, MakeLevelIsOneStepOfTheCodeBoxUndo) {
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    mainWindow.makeLevelButton()->click();
    const QString code = box->toPlainText();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "77");
    ASSERT_EQ(box->toPlainText(), code + "77");
    mainWindow.makeLevelButton()->click();
    EXPECT_EQ(box->toPlainText(), code);
    EXPECT_FALSE(box->document()->isModified());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), code + "77");
    // The typed text is unsaved again, so closing asks.
    prompts.closeAnswers.push_back(CloseAnswer::Cancel);
    EXPECT_FALSE(mainWindow.close());
    EXPECT_EQ(prompts.questions.size(), 1u);
}

TEST_F(UnsavedWorkTest, ShiftF10OpensTheCodeBoxMenuWithAMnemonicOfItsOwn) {
    QPlainTextEdit* box = mainWindow.levelCodeBox();
    box->setFocus();
    QStringList items;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* a : menu->actions()) items.append(a->text());
        menu->close();
    });
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(items.contains("&Lay this level code on the field"))
        << items.join("|").toStdString();
    // Its mnemonic letter is no other item's.
    QSet<QChar> mnemonics;
    for (const QString& item : items) {
        const qsizetype amp = item.indexOf('&');
        if (amp < 0 || amp + 1 >= item.size()) continue;
        EXPECT_FALSE(mnemonics.contains(item[amp + 1].toLower())) << item.toStdString();
        mnemonics.insert(item[amp + 1].toLower());
    }
}

}  // namespace
}  // namespace trellin
