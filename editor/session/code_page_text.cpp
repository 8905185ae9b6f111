// SPDX-License-Identifier: MIT
#include "editor/session/code_page_text.h"

#include <QTextDocument>

#include "level/text/cp1251.h"

namespace trellin {

std::string codePageBytes(const QTextDocument& document) {
    // The raw text keeps a typed no-break space, which toPlainText() would turn into a space.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return utf8ToCp1251(text.toStdString());
}

QString exactText(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString codePageText(std::string_view bytes) {
    // Straight to UTF-16: a map's text passes here on every Open and Save.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* to = text.data();
    for (const char byte : bytes) *to++ = QChar(cp1251Char(static_cast<unsigned char>(byte)));
    return text;
}

}  // namespace trellin
