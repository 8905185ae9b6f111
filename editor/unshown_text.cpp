// SPDX-License-Identifier: MIT
#include "editor/unshown_text.h"

#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace trellin {
namespace {

// The characters on which inserting plain text starts a new block (CR LF counts once); each
// reads back as a line feed, as a line separator does.
bool startsBlock(char16_t c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == 0xfdd0 || c == 0xfdd1;
}

}  // namespace

void setUnshownPlainText(QTextEdit& box, QString text) {
    auto* const begin = reinterpret_cast<char16_t*>(text.data());
    const char16_t* const end = begin + text.size();
    char16_t* to = begin;
    // The first line keeps a block of its own: the box puts its cursor at the start, and
    // placing it lays out the whole block there.
    bool firstLineEnd = true;
    for (const char16_t* from = begin; from != end; ++from) {
        // Most characters lie between the line ends and the separators.
        if ((*from > u'\r' && *from < QChar::ParagraphSeparator) || !startsBlock(*from)) {
            *to++ = *from;
            continue;
        }
        const bool crLf = *from == u'\r' && from + 1 != end && from[1] == u'\n';
        if (firstLineEnd) {
            firstLineEnd = false;
            *to++ = *from;
            if (crLf) *to++ = *++from;
            continue;
        }
        if (crLf) ++from;
        *to++ = QChar::LineSeparator;
    }
    text.truncate(to - begin);
    box.setPlainText(text);
}

void keepTextUnshown(QTextEdit& box) {
    QTextOption option = box.document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    box.document()->setDefaultTextOption(option);
}

}  // namespace trellin
