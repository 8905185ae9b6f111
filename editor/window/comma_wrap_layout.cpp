// SPDX-License-Identifier: MIT
#include "editor/window/comma_wrap_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace trellin {

CommaWrapLayout::CommaWrapLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF CommaWrapLayout::blockBoundingRect(const QTextBlock& block) const {
    // Qt lays blocks out lazily, on first use after a change of width or font; this is the
    // one virtual call every such use goes through.
    if (block.isValid() && block.layout()->lineCount() == 0) {
        ensureBlockLayout(block);
        if (wrapAfterCommas(block)) {
            auto* self = const_cast<CommaWrapLayout*>(this);
            emit self->documentSizeChanged(documentSize());
        }
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void CommaWrapLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    // The base has laid out a changed block by Qt's rules, or cleared it for later.
    bool resized = false;
    QTextBlock block = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(from + charsAdded);
    for (; block.isValid(); block = block.next()) {
        if (block.layout()->lineCount() > 0) resized |= wrapAfterCommas(block);
        if (block == last) break;
    }
    if (resized) emit documentSizeChanged(documentSize());
    emit update();
}

bool CommaWrapLayout::wrapAfterCommas(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    const int before = layout->lineCount();
    // While an input method composes, the layout's text holds the composition as well as the
    // block's: Qt's lines stand until it is done.
    if (before < 2 || !layout->preeditAreaText().isEmpty()) return false;
    // Lines narrowed to end at a comma are never the last: the last keeps the full width.
    const qreal width = layout->lineAt(before - 1).width();
    const QPointF origin = layout->lineAt(0).position();
    const QString text = block.text();

    layout->beginLayout();
    qreal y = origin.y();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // Only a line Qt broke for want of room goes back to its comma: not the block's last,
        // nor one the user ended (Shift+Enter).
        const bool forRoom =
            end > start && end < text.size() && text.at(end - 1) != QChar::LineSeparator;
        const int comma = forRoom ? int(text.lastIndexOf(u',', end - 1)) : -1;
        if (comma >= start && comma + 1 < end) {
            // A glyph's bearing can make Qt keep the comma back at its very reach, so widen a
            // pixel at a time; where no width ends the line at the comma, Qt's break stands.
            const qreal reach = line.cursorToX(comma + 1);
            bool cut = false;
            for (qreal slack = 0.5; slack < 4 && !cut; slack += 1) {
                line.setLineWidth(std::min(width, reach + slack));
                cut = start + line.textLength() == comma + 1;
            }
            if (!cut) line.setLineWidth(width);
        }
        line.setPosition(QPointF(origin.x(), y));
        y += line.height();
        if (line.leading() < 0) y += std::ceil(line.leading());
    }
    layout->endLayout();

    const int after = layout->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? after : 0);
    return after != before;
}

}  // namespace trellin
