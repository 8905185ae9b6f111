// SPDX-License-Identifier: MIT
#include "editor/prompts/break_hints.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace trellin {

namespace {

// Every boundary of `kind` in `text`, 0 and text.size() included.
std::vector<qsizetype> boundaries(QTextBoundaryFinder::BoundaryType kind, const QString& text) {
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(kind, text);
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (at > bounds.back()) bounds.push_back(at);
    }
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

}  // namespace

QString withBreakHints(const QString& text, int longestUnbroken) {
    const std::vector<qsizetype> graphemes = boundaries(QTextBoundaryFinder::Grapheme, text);
    const std::vector<qsizetype> lineBreaks = boundaries(QTextBoundaryFinder::Line, text);
    QString shown;
    shown.reserve(text.size());
    std::size_t g = 0;  // graphemes[g] is the start of the current stretch
    for (std::size_t b = 1; b < lineBreaks.size(); ++b) {
        std::size_t last = g;
        while (graphemes[last] < lineBreaks[b]) ++last;
        // A break inside a grapheme is no break.
        if (graphemes[last] != lineBreaks[b]) continue;
        // The blanks that end a stretch are where it breaks already: they do not count.
        std::size_t content = last;
        while (content > g && text.at(graphemes[content - 1]).isSpace()) --content;
        const qsizetype start = graphemes[g];
        if (content - g <= static_cast<std::size_t>(longestUnbroken)) {
            shown += QStringView(text).mid(start, lineBreaks[b] - start);
        } else {
            for (std::size_t i = g; i < last; ++i) {
                if (i > g && i < content) shown += QChar(kBreakHint);
                shown += QStringView(text).mid(graphemes[i], graphemes[i + 1] - graphemes[i]);
            }
        }
        g = last;
    }
    return shown;
}

}  // namespace trellin
