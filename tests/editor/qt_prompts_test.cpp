// SPDX-License-Identifier: MIT
#include "editor/prompts/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/prompts/break_hints.h"
#include "editor/prompts/file_dialog.h"
#include "editor/prompts/file_kind_icon_provider.h"
#include "level/text/error_text.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Runs `inspect` on the modal dialog of type T once it is up.
template <typename T>
void whenShown(std::function<void(T*)> inspect) {
    // A prompt blocks in its own event loop until its dialog closes, and that loop fires this
    // timer. So whenShown must be called before the prompt. The timer has no parent and deletes
    // itself after the first match; until then it keeps ticking.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        // With no modal widget up, or one of another type, the cast gives null and the next tick
        // tries again.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `inspect` runs, since `inspect` may run the event loop itself and a
            // further tick would inspect the same dialog twice. The timer is deleted later because
            // this code runs inside its own signal.
            timer->stop();
            timer->deleteLater();
            inspect(dialog);
        }
    });
    timer->start(10);
}

// Presses `key` in the active `box`. A box that the key leaves open is closed as if with
// Escape, so that a key that does nothing gives Cancel instead of a hang.
void pressInBox(QMessageBox* box, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Access keys work only in the active window, so the key has to wait for that.
    EXPECT_TRUE(QTest::qWaitForWindowActive(box));
    QTest::keyClick(box, key, modifiers);
    // A button takes its access key as an animated click, which ends the box a moment later.
    if (!QTest::qWaitFor([box] { return !box->isVisible(); }, 10'000)) box->reject();
}

TEST(QtPromptsTest, ErrorBoxIsACriticalBoxWithOneOkAndPlainText) {
    QtPrompts prompts;
    // The checks sit in a callback. If no box came up they would be skipped silently, and this
    // flag shows that they ran.
    bool seen = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "trellin");
        // The tags must appear as typed, and the full stop is added by shownErrorText.
        EXPECT_EQ(box->text(), "<b>not bold</b>.");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        EXPECT_TRUE(box->isModal());
        // Closes the box, which lets showError return.
        box->buttons().front()->click();
    });
    prompts.showError("trellin", QString::fromStdString(shownErrorText("<b>not bold</b>")));
    EXPECT_TRUE(seen);
}

TEST(QtPromptsTest, CloseQuestionHasSaveDiscardCancelAndEscapeIsCancel) {
    struct Case {
        const char* name;
        // Has to close the box, because askToSaveChanges returns only then.
        std::function<void(QMessageBox*)> answer;
        CloseAnswer expected;
    };
    // Enter goes to the box as a whole, not to a button, so its case shows that Save is the
    // default. The Alt cases go through pressInBox, which waits for the animated click to finish.
    const Case cases[] = {
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
         CloseAnswer::Cancel},
        {"Save", [](QMessageBox* box) { box->button(QMessageBox::Save)->click(); },
         CloseAnswer::Save},
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
         CloseAnswer::Save},
        {"Discard", [](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); },
         CloseAnswer::Discard},
        {"Cancel", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); },
         CloseAnswer::Cancel},
        {"Alt+S", [](QMessageBox* box) { pressInBox(box, Qt::Key_S, Qt::AltModifier); },
         CloseAnswer::Save},
        {"Alt+D", [](QMessageBox* box) { pressInBox(box, Qt::Key_D, Qt::AltModifier); },
         CloseAnswer::Discard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtPrompts prompts;
        bool seen = false;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->windowTitle(), "trellin");
            EXPECT_EQ(box->text(), "<i>lost</i> work");
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // Compares the set of buttons, not their order.
            EXPECT_EQ(box->standardButtons(),
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            EXPECT_TRUE(box->isModal());
            c.answer(box);
        });
        EXPECT_EQ(prompts.askToSaveChanges("trellin", "<i>lost</i> work"), c.expected);
        EXPECT_TRUE(seen);
    }
}

TEST(QtPromptsTest, RestoreQuestionHasRestoreDiscardLaterAndEscapeIsLater) {
    // Buttons by their captions, in the order shown.
    const auto button = [](QMessageBox* box, const QString& text) -> QAbstractButton* {
        for (QAbstractButton* b : box->buttons()) {
            // The caption includes the "&" that marks the access key, so callers pass "&Later",
            // not "Later".
            if (b->text() == text) return b;
        }
        // ASSERT and FAIL return without a value, which a lambda that returns a pointer can't do,
        // so the failure is only recorded here.
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    };
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        RestoreAnswer expected;
    };
    // Enter shows that Restore is the default. Escape must give Later, so that dismissing the
    // question neither restores nor discards.
    const Case cases[] = {
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
         RestoreAnswer::Restore},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
         RestoreAnswer::Later},
        {"Discard", [&](QMessageBox* box) { button(box, "&Discard")->click(); },
         RestoreAnswer::Discard},
        {"Later", [&](QMessageBox* box) { button(box, "&Later")->click(); }, RestoreAnswer::Later},
        {"Restore", [&](QMessageBox* box) { button(box, "&Restore")->click(); },
         RestoreAnswer::Restore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtPrompts prompts;
        bool seen = false;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            EXPECT_EQ(box->windowTitle(), "trellin");
            EXPECT_EQ(box->text(), "<i>unsaved</i>");
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // A count is enough here, because the cases between them press each of the three
            // captions.
            EXPECT_EQ(box->buttons().size(), 3);
            EXPECT_TRUE(box->isModal());
            c.answer(box);
        });
        EXPECT_EQ(prompts.askToRestore("trellin", "<i>unsaved</i>"), c.expected);
        EXPECT_TRUE(seen);
    }
}

TEST(QtPromptsTest, ErrorBoxForAHugeMessageComesUpAndCloses) {
    QtPrompts prompts;
    QString shownText;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        // Copied while the box is up, since the box can't be relied on after showError returns.
        shownText = box->text();
        box->buttons().front()->click();
    });
    prompts.showError("trellin", QString::fromStdString(
                                     shownErrorText("'" + std::string(10'000'000, '7') + "z'")));
    // The break hints are put in for wrapping and don't count towards the limit, so they go before
    // the length is measured.
    shownText.remove(kBreakHint);
    EXPECT_LE(static_cast<std::size_t>(shownText.size()), kMaxShownErrorChars);
    // "'" is code 39: no full stop.
    EXPECT_TRUE(shownText.endsWith("7z'")) << shownText.right(20).toStdString();
}

TEST(QtPromptsTest, SaveDialogHasItsFilterSuffixAndOfferAndNeverAsksToOverwrite) {
    TempDir dir;
    const QString offered = QString::fromStdString(dir.file("old.txt"));
    // This file exists beforehand, so choosing it would bring up an overwrite question if the
    // dialog asked one.
    writeBytes(dir.file("taken.txt"), "x");
    QtPrompts prompts;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "SaveDialog1");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Put together from the label "text file" and the pattern "*.txt" in the setup below.
        EXPECT_EQ(dialog->nameFilters(), QStringList{"text file (*.txt)"});
        EXPECT_EQ(dialog->defaultSuffix(), "txt");
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->selectedFiles(), QStringList{offered});
        // No title: what it is for, where and what it offers are heard from its description.
        EXPECT_EQ(dialog->accessibleDescription(),
                  "saving the level code: folder " +
                      QDir::toNativeSeparators(QFileInfo(offered).absolutePath()) +
                      ", type text file (*.txt), name old.txt");
        // Chosen without a suffix: the default suffix turns "taken" into "taken.txt", the file
        // that already exists.
        dialog->selectFile(QString::fromStdString(dir.file("taken")));
        // QFileDialog makes accept() protected while QDialog has it public, so the call goes
        // through the base class.
        static_cast<QDialog*>(dialog)->accept();
    });
    // The setup gives, in order, the object name, whether to save, the filter's label and pattern,
    // the default suffix and the purpose that opens the description.
    const auto path = prompts.choosePath(
        {"SaveDialog1", true, "text file", "*.txt", "txt", "saving the level code"}, offered);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, QString::fromStdString(dir.file("taken.txt")));
}

TEST(QtPromptsTest, OpenDialogAcceptsAMissingFileAndCancelGivesNothing) {
    TempDir dir;
    QtPrompts prompts;
    const FileDialogSetup setup{"OpenDialog1", false, "Trellin file",
                                "*.trq",       "trq", "opening a level"};
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_TRUE(dialog->accessibleDescription().startsWith("opening a level: folder "))
            << dialog->accessibleDescription().toStdString();
        EXPECT_TRUE(dialog->accessibleDescription().endsWith(", type Trellin file (*.trq)"))
            << dialog->accessibleDescription().toStdString();
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Trellin file (*.trq)"});
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // No such file exists. A dialog that insisted on an existing file would warn and stay open
        // instead of returning this path.
        name->setText(QString::fromStdString(dir.file("missing.trq")));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto path = prompts.choosePath(setup, {});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, QString::fromStdString(dir.file("missing.trq")));

    // The first callback's timer has already stopped, so this one alone meets the second dialog.
    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // A cancel is an empty optional, not an empty path.
    EXPECT_FALSE(prompts.choosePath(setup, {}).has_value());
}

TEST(QtPromptsTest, ErrorBoxWrapsTextWithoutBreakPointsAndStaysOnTheScreen) {
    // Runs of up to 200 letters with no spaces, where plain word wrapping finds nowhere to break.
    const QString path =
        "/tmp/" + QString(200, 'a') + '/' + QString(200, 'b') + '/' + QString(180, 'c') + "END.trq";
    // The second message holds 990 digits in a row and the third 4096 copies of one character. The
    // last is short, so the ordinary case is checked as well.
    const QString messages[] = {
        "Cannot open file " + path,
        "'" + QString("1234567890").repeated(99) + "' is not a valid integer value",
        "'" + QString(4096, QChar(0x2400)) + "' is not a valid integer value",
        "Stream write error",
    };
    QtPrompts prompts;
    for (const QString& message : messages) {
        SCOPED_TRACE(message.left(40).toStdString());
        const QString sentence = QString::fromStdString(shownErrorText(message.toStdString()));
        bool seen = false;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            seen = true;
            const QRect screen = box->screen()->availableGeometry();
            // The frame geometry includes the title bar and borders, so these must fit on the
            // screen too.
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << box->frameGeometry().width() << "x" << box->frameGeometry().height();
            // Qt's own object name for the label that holds the message. QMessageBox has no
            // accessor for it.
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            // The hints may only be added: with them taken out, the sentence must be unchanged.
            EXPECT_EQ(QString(label->text()).remove(kBreakHint), sentence);
            // All of the text, laid out as the label lays it out, fits inside the label.
            const QRect laidOut = label->fontMetrics().boundingRect(
                QRect(0, 0, label->width(), 100'000), Qt::TextWordWrap, label->text());
            EXPECT_LE(laidOut.width(), label->width());
            // The text is laid out at the label's real width, so a greater height here would mean
            // that lines are cut off.
            EXPECT_LE(laidOut.height(), label->height());
            EXPECT_TRUE(screen.contains(QRect(label->mapToGlobal(QPoint(0, 0)), label->size())));
            box->buttons().front()->click();
        });
        prompts.showError("trellin", sentence);
        EXPECT_TRUE(seen);
    }
}

TEST(QtPromptsTest, DialogsTellFilesApartByNameAndKindWithoutReadingThem) {
    QtPrompts prompts;
    for (const bool save : {false, true}) {
        bool seen = false;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            seen = true;
            // Icon providers aren't QObjects, so qobject_cast can't be used here.
            EXPECT_NE(dynamic_cast<FileKindIconProvider*>(dialog->iconProvider()), nullptr);
            // Keeps the dialog from looking up an icon of its own for each folder.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseCustomDirectoryIcons));
            dialog->reject();
        });
        prompts.choosePath({"Dialog", save, "Trellin file", "*.trq", "trq", "choosing"}, {});
        EXPECT_TRUE(seen);
    }

    // A PDF's bytes under names that say nothing, or something else, of what they hold.
    TempDir dir;
    for (const char* name : {"level1", "map.trq", "notes.txt"}) {
        writeBytes(dir.file(name), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n");
    }
    const QFileInfo level1(QString::fromStdString(dir.file("level1")));
    // A control: Qt's stock provider recognises the PDF by its contents although the name has no
    // suffix. If it didn't, the cases below couldn't show that FileKindIconProvider goes by the
    // name alone.
    ASSERT_TRUE(QFileIconProvider().type(level1).contains("PDF"))
        << "Qt's provider no longer reads contents: "
        << QFileIconProvider().type(level1).toStdString();
    FileKindIconProvider icons;
    struct Case {
        QString path;
        QString type;
    };
    // All three files hold the same PDF bytes, so different answers can come only from the names:
    // ".txt" is a known suffix, while ".trq" and no suffix both give plain "File".
    const Case cases[] = {{QString::fromStdString(dir.file("level1")), "File"},
                          {QString::fromStdString(dir.file("map.trq")), "File"},
                          {QString::fromStdString(dir.file("notes.txt")), "plain text document"},
                          {QString::fromStdString(dir.path().string()), "Folder"},
                          {"/", "Drive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QFileInfo info(c.path);
        EXPECT_EQ(icons.type(info), c.type);
        // The icon is coarser than the type: "plain text document" and "File" both take the
        // general file icon.
        const auto kind = c.type == "Folder"  ? QAbstractFileIconProvider::Folder
                          : c.type == "Drive" ? QAbstractFileIconProvider::Drive
                                              : QAbstractFileIconProvider::File;
        // Equal cache keys mean that the very same icon is handed out, so no pixels need
        // comparing.
        EXPECT_EQ(icons.icon(info).cacheKey(), icons.icon(kind).cacheKey());
    }
}

TEST(QtPromptsTest, APlaceWithoutAFileNameFromTheSidePanelIsACancel) {
    QtPrompts prompts;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        // Used directly instead of through choosePath, so that lastPath can be read afterwards.
        FileDialog fileDialog({"Dialog", save, "Trellin file", "*.trq", "trq", "choosing"});
        bool entered = false;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            if (!QTest::qWaitForWindowActive(dialog)) {
                // FAIL leaves only this callback. The dialog has to be closed first, or execute
                // would wait on it forever.
                dialog->reject();
                FAIL() << "the dialog never became active";
            }
            // Back from the name box to the side panel, then down to "Computer". The panel
            // goes to a place as soon as it is the current one, and then only marks it.
            for (int i = 0; i < 2; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            auto* panel = qobject_cast<QListView*>(QApplication::focusWidget());
            if (panel == nullptr || panel->objectName() != "sidebar") {
                dialog->reject();
                FAIL() << "Shift+Tab twice does not reach the side panel";
            }
            // The name of the marked place, or an empty string when none or several are marked.
            const auto marked = [panel] {
                const QModelIndexList places = panel->selectionModel()->selectedIndexes();
                return places.size() == 1 ? places.front().data().toString() : QString();
            };
            // At most one key press for each row, so a panel without "Computer" ends the loop and
            // fails the check below instead of hanging.
            for (int row = 0; row < panel->model()->rowCount() && marked() != "Computer"; ++row)
                QTest::keyClick(panel, Qt::Key_Down);
            EXPECT_EQ(marked(), "Computer");
            // "Computer" is a place and not a file, so confirming it leaves no file name to
            // return.
            QTest::keyClick(panel, Qt::Key_Return);
            entered = true;
            // A dialog that did not take the key is closed here so the test goes on.
            if (dialog->isVisible()) dialog->reject();
        });
        EXPECT_EQ(fileDialog.execute(prompts), std::nullopt);
        EXPECT_TRUE(entered);
        // A cancel must not be remembered as the last path.
        EXPECT_EQ(fileDialog.lastPath(), "");
    }
}

// The path an Open or Save dialog gives for `typed`, typed into its name box in `dir` and
// confirmed with Enter.
std::optional<QString> typeIntoDialog(QtPrompts& prompts, bool save, const QString& dir,
                                      const QString& typed) {
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        // Set once the dialog is up, so that a bare name typed below is taken relative to `dir`.
        dialog->setDirectory(dir);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // The key is meant for the name box, as when a user types there and presses Enter.
        name->setFocus();
        name->setText(typed);
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog that did not take the name is closed here so the test goes on.
        if (dialog->isVisible()) dialog->reject();
    });
    return prompts.choosePath(
        {save ? "SaveDialog2" : "OpenDialog1", save, "Trellin file", "*.trq", "trq", "choosing"},
        {});
}

TEST(QtPromptsTest, OpenTakesAnExistingFileAsTypedAndSaveAlwaysAddsTheSuffix) {
    TempDir dir;
    // Covers the three situations for opening: "level1" exists only without the suffix, "level2"
    // only with it, and "plain" both ways.
    for (const char* name : {"level1", "level2.trq", "plain", "plain.trq"}) {
        writeBytes(dir.file(name), "0\n");
    }
    const QString folder = QString::fromStdString(dir.path().string());
    struct Case {
        bool save;
        const char* typed;
        const char* chosen;  // in the folder
    };
    // Opening takes the typed name if that file exists and otherwise adds ".trq" when the name has
    // no suffix, even if that file is missing too. Saving doesn't look: "level1" becomes
    // "level1.trq" although "level1" exists. A suffix such as ".map" is kept in both.
    const Case cases[] = {
        {false, "level1", "level1"},          // exists without a suffix
        {false, "level2", "level2.trq"},      // missing as typed
        {false, "missing", "missing.trq"},    // missing either way
        {false, "plain", "plain"},            // both exist: the one typed
        {false, "level2.trq", "level2.trq"},  //
        {false, "other.map", "other.map"},    // has a suffix of its own
        {true, "level1", "level1.trq"},       // a save dialog adds it all the same
        {true, "missing", "missing.trq"},     //
        {true, "other.map", "other.map"},     //
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.save ? "save " : "open ") + c.typed);
        const auto path = typeIntoDialog(prompts, c.save, folder, c.typed);
        // The next check dereferences the path, so an empty one has to end the test here.
        ASSERT_TRUE(path.has_value());
        // Compared as std::string so that a failure prints readable paths.
        EXPECT_EQ(path->toStdString(), QDir(folder).filePath(c.chosen).toStdString());
    }
}

}  // namespace
}  // namespace trellin
