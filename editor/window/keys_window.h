// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace trellin {

// Every key and pointer action of the command table, as --help lists them, in a window of its
// own beside the editor that stays open while the user works (F1). The text is read-only and
// has the focus, so a screen reader reads it line by line; Escape closes the window. Throws
// nothing but std::bad_alloc.
class KeysWindow : public QDialog {
    Q_OBJECT
public:
    explicit KeysWindow(QWidget* parent);

    QPlainTextEdit* text() const { return text_; }

private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace trellin
