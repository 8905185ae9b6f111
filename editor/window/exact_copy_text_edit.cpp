// SPDX-License-Identifier: MIT
#include "editor/window/exact_copy_text_edit.h"

#include <QMimeData>
#include <QTextCursor>

namespace trellin {

QMimeData* ExactCopyTextEdit::createMimeDataFromSelection() const {
    // selectedText() is the document's raw text, which toPlainText() would have rewritten.
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    auto* selection = new QMimeData;
    selection->setText(text);
    return selection;
}

}  // namespace trellin
