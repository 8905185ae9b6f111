// SPDX-License-Identifier: MIT
#pragma once

#include <QPlainTextDocumentLayout>

class QTextBlock;

namespace trellin {

// Lays out a plain-text document so that a long line wraps only after a comma: a level code
// is one line of numbers joined by commas, and Qt's own rules see it as one unbreakable
// number, so it would break it anywhere ("…,20,12" / "1,20,28"), and a screen reader reading
// the first line would give the wrong numbers. A stretch with no comma that fits no line
// still breaks where it must. Display only: the document's text is never touched.
// Install it on a document before a QPlainTextEdit is given the document; the edit's own wrap
// mode must be WidgetWidth with QTextOption::WrapAnywhere, the fallback for such stretches.
class CommaWrapLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit CommaWrapLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lays the block out again from the width the base layout gave its lines; returns
    // whether the number of lines changed.
    bool wrapAfterCommas(const QTextBlock& block) const;
};

}  // namespace trellin
