// SPDX-License-Identifier: MIT
#include "editor/window/keys_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "editor/window/command_line.h"

namespace trellin {

KeysWindow::KeysWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("KeysWindow");
    setWindowTitle("Trellin keys");
    setModal(false);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("KeysText");
    text_->setAccessibleName("Keys");
    text_->setReadOnly(true);
    // Read-only text takes no caret by default; a screen reader needs one to read by line.
    text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The columns line up as in a terminal.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(keysHelpText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text_);
    const QFontMetrics metrics(text_->font());
    resize(metrics.horizontalAdvance(QString(96, 'x')), 40 * metrics.lineSpacing());
}

}  // namespace trellin
