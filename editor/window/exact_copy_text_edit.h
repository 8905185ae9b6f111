// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextEdit>

namespace trellin {

// A plain text box whose Copy, Cut and drag carry the selected text as the box holds it:
// a no-break space stays one, where Qt's own would make it a space. A line break, within a
// paragraph or between two, becomes "\n". Only plain text is offered.
class ExactCopyTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace trellin
