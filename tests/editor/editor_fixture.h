// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <deque>
#include <vector>

#include "editor/field/field_document.h"
#include "editor/field/field_view.h"
#include "editor/prompts/prompts.h"
#include "editor/window/main_window.h"
#include "editor/window/material_palette.h"
#include "level/grid/material.h"

namespace trellin {

// Answers the window's dialogs from a queue and records what it was asked.
class FakePrompts : public Prompts {
public:
    // One file dialog request, held by value so that a test can still check it after the window
    // has moved on.
    struct Asked {
        FileDialogSetup setup;
        QString offered;
    };
    struct Shown {
        QString caption;
        QString text;
    };

    // Each queue is used up from the front, and a test must fill it before the action that asks,
    // since the answer is given within the call. An empty optional here stands for a cancelled
    // dialog.
    std::deque<std::optional<QString>> answers;
    std::vector<Asked> asked;
    std::vector<Shown> errors;
    std::deque<CloseAnswer> closeAnswers;
    std::vector<Shown> questions;
    std::deque<RestoreAnswer> restoreAnswers;
    std::vector<Shown> restoreQuestions;

    // The request is recorded before the queue is looked at, so even a dialog no test planned
    // appears in `asked`. Such a dialog fails the test but is answered as cancelled, which lets
    // the caller return instead of waiting for a user.
    std::optional<QString> choosePath(const FileDialogSetup& dialog,
                                      const QString& offered) override {
        asked.push_back({dialog, offered});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.name.toStdString();
            return std::nullopt;
        }
        // Both values are taken before pop_front(), which destroys the element that front() refers
        // to.
        const bool cancelled = !answers.front().has_value();
        const QString path = answers.front().value_or(QString());
        answers.pop_front();
        if (cancelled) return std::nullopt;
        return path;
    }
    void showError(const QString& caption, const QString& text) override {
        errors.push_back({caption, text});
    }
    // With no answer queued the test fails and Cancel is returned, the answer that keeps the
    // window open.
    CloseAnswer askToSaveChanges(const QString& caption, const QString& text) override {
        questions.push_back({caption, text});
        if (closeAnswers.empty()) {
            ADD_FAILURE() << "unexpected question " << text.toStdString();
            return CloseAnswer::Cancel;
        }
        const CloseAnswer answer = closeAnswers.front();
        closeAnswers.pop_front();
        return answer;
    }
    RestoreAnswer askToRestore(const QString& caption, const QString& text) override {
        restoreQuestions.push_back({caption, text});
        if (restoreAnswers.empty()) {
            ADD_FAILURE() << "unexpected question " << text.toStdString();
            return RestoreAnswer::Later;
        }
        const RestoreAnswer answer = restoreAnswers.front();
        restoreAnswers.pop_front();
        return answer;
    }
};

// A shown window with fake dialogs, and real pointer input through its native window.
class EditorTest : public ::testing::Test {
protected:
    // gtest skips the test body when an ASSERT fails in SetUp, so no test sends input to a window
    // that never became active.
    void SetUp() override {
        mainWindow.show();
        mainWindow.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    }

    // Finds a child by object name and by type: a control of another class under that name is not
    // found. A miss fails the test without stopping it and returns null.
    template <typename Widget = QWidget>
    Widget* control(const char* name) {
        auto* widget = mainWindow.findChild<Widget*>(name);
        if (widget == nullptr) ADD_FAILURE() << "no control " << name;
        return widget;
    }

    FieldView* field() { return mainWindow.fieldView(); }
    QString columnText() { return mainWindow.columnBox()->text(); }
    QString rowText() { return mainWindow.rowBox()->text(); }
    QString bufferText() { return mainWindow.mapTextBuffer()->toPlainText(); }
    MaterialPalette* palette() { return mainWindow.materialPalette(); }

    // Field pixel (px, py) as a point of the native window.
    QPoint windowPoint(int px, int py) {
        // The field's own coordinates go through screen coordinates to the native window's, so the
        // result holds wherever the layout puts the field.
        return mainWindow.windowHandle()->mapFromGlobal(field()->mapToGlobal(QPoint(px, py)));
    }
    void moveTo(int px, int py) {
        QTest::mouseMove(mainWindow.windowHandle(), windowPoint(px, py));
    }
    void press(Qt::MouseButton button, int px, int py) {
        QTest::mousePress(mainWindow.windowHandle(), button, {}, windowPoint(px, py));
    }
    void release(Qt::MouseButton button, int px, int py) {
        QTest::mouseRelease(mainWindow.windowHandle(), button, {}, windowPoint(px, py));
    }
    // Moves to the middle of a field cell and clicks there.
    void clickCell(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        // Cells count from 1 and are 16 pixels wide, so cell 3 starts at pixel 32 and its middle
        // is 32 + 8 = 40.
        const int px = (x - 1) * 16 + 8;
        const int py = (y - 1) * 16 + 8;
        moveTo(px, py);
        press(button, px, py);
        release(button, px, py);
    }
    // Clicks the middle of a field cell with modifier keys held.
    void clickWith(Qt::KeyboardModifiers modifiers, int x, int y,
                   Qt::MouseButton button = Qt::LeftButton) {
        // The modifiers go with the press and the release; the move before them carries none.
        const QPoint p = windowPoint((x - 1) * 16 + 8, (y - 1) * 16 + 8);
        QTest::mouseMove(mainWindow.windowHandle(), p);
        QTest::mousePress(mainWindow.windowHandle(), button, modifiers, p);
        QTest::mouseRelease(mainWindow.windowHandle(), button, modifiers, p);
    }
    // Positions count from 0, unlike cells, and are not codes: position 4 is the bricks, whose
    // code is 5.
    void select(int position) { palette()->item(position)->click(); }

    // What the window shows under `widget`, as the screen would.
    QImage shown(QWidget* widget) {
        // The window is grabbed rather than the widget, so whatever is painted over or behind it
        // is included. The fixed format matters because QImage comparison treats images of
        // different formats as unequal.
        const QPoint origin = widget->mapTo(&mainWindow, QPoint(0, 0));
        return mainWindow.grab(QRect(origin, widget->size()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Must stay declared before mainWindow, which takes it on construction: members are built in
    // this order and destroyed in reverse, so the prompts outlive the window.
    FakePrompts prompts;
    MainWindow mainWindow{prompts};
};

// The tile of `code` as the field shows it: each tile pixel a 2 x 2 block.
inline QImage expectedSquare(std::int32_t code) {
    // The code must be one that has a tile, as the result is dereferenced unchecked; 4 and 7, used
    // in the history tests, have none.
    const Tile tile = *tileOfCode(code);
    QImage square(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Halving the coordinates maps 16 pixels onto 8: square pixel (5, 3) takes tile pixel
            // (2, 1).
            square.setPixel(x, y, tile.isWhite(x / 2, y / 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return square;
}

// Cell (x, y)'s square of a field image.
inline QImage squareOf(const QImage& field, int x, int y) {
    // Cell (3, 3) is the 16 x 16 block that starts at pixel (32, 32).
    return field.copy((x - 1) * 16, (y - 1) * 16, 16, 16);
}

}  // namespace trellin
