#include "editor/qt_prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/error_text.h"
#include "temp_dir.h"

namespace trellin {
namespace {

// Runs `inspect` on the modal dialog of type T once it is up.
template <typename T>
void whenShown(std::function<void(T*)> inspect) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            inspect(dialog);
        }
    });
    timer->start(10);
}

TEST(QtPromptsTest, ErrorBoxIsACriticalBoxWithOneOkAndPlainText) {
    QtPrompts prompts;
    bool seen = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->windowTitle(), "trellin");
        EXPECT_EQ(box->text(), "<b>not bold</b>.");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        EXPECT_TRUE(box->isModal());
        box->buttons().front()->click();
    });
    prompts.showError("trellin", errorBoxText("<b>not bold</b>"));
    EXPECT_TRUE(seen);
}

TEST(QtPromptsTest, CloseQuestionHasSaveDiscardCancelAndEscapeIsCancel) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> answer;
        CloseAnswer expected;
    };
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
            EXPECT_EQ(box->standardButtons(),
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            EXPECT_TRUE(box->isModal());
            c.answer(box);
        });
        EXPECT_EQ(prompts.askToSaveChanges("trellin", "<i>lost</i> work"), c.expected);
        EXPECT_TRUE(seen);
    }
}

TEST(QtPromptsTest, ErrorBoxForAHugeMessageComesUpAndCloses) {
    QtPrompts prompts;
    QString shownText;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        shownText = box->text();
        box->buttons().front()->click();
    });
    prompts.showError("trellin", errorBoxText("'" + QString(10'000'000, '7') + "z'"));
    EXPECT_LE(shownText.size(), kMaxShownErrorChars);
    // "'" is code 39: no full stop.
    EXPECT_TRUE(shownText.endsWith("7z'")) << shownText.right(20).toStdString();
}

TEST(QtPromptsTest, SaveDialogHasItsFilterSuffixAndOfferAndNeverAsksToOverwrite) {
    TempDir dir;
    const QString offered = QString::fromStdString(dir.file("old.txt"));
    writeBytes(dir.file("taken.txt"), "x");
    QtPrompts prompts;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "SaveDialog1");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"text file (*.txt)"});
        EXPECT_EQ(dialog->defaultSuffix(), "txt");
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->selectedFiles(), QStringList{offered});
        dialog->selectFile(QString::fromStdString(dir.file("taken")));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto path =
        prompts.choosePath({"SaveDialog1", true, "text file", "*.txt", "txt"}, offered);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, QString::fromStdString(dir.file("taken.txt")));
}

TEST(QtPromptsTest, OpenDialogAcceptsAMissingFileAndCancelGivesNothing) {
    TempDir dir;
    QtPrompts prompts;
    const FileDialogSetup setup{"OpenDialog1", false, "Trellin file", "*.trq", "trq"};
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Trellin file (*.trq)"});
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(dir.file("missing.trq")));
        static_cast<QDialog*>(dialog)->accept();
    });
    const auto path = prompts.choosePath(setup, {});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, QString::fromStdString(dir.file("missing.trq")));

    whenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(prompts.choosePath(setup, {}).has_value());
}

}  // namespace
}  // namespace trellin
