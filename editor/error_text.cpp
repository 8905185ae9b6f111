/*
 * Finishes an error message as a sentence and, for the error box, cuts the middle out of one that
 * is too long.
 */
#include "editor/error_text.h"

namespace trellin {

QString errorSentence(const QString& message) {
    if (message.isEmpty() || message.back().unicode() <= 46) return message;
    return message + '.';
}

QString errorBoxText(const QString& message) {
    QString sentence = errorSentence(message);
    if (sentence.size() <= kMaxShownErrorChars) return sentence;
    constexpr qsizetype kTail = 200;
    // One character is left for the ellipsis: 1000 - 200 - 1 gives a head of 799.
    constexpr qsizetype kHead = kMaxShownErrorChars - kTail - 1;
    qsizetype head = kHead;
    qsizetype tail = kTail;
    // Never split a surrogate pair.
    if (sentence.at(head - 1).isHighSurrogate()) --head;
    if (sentence.at(sentence.size() - tail).isLowSurrogate()) --tail;
    return sentence.left(head) + QChar(0x2026) + sentence.right(tail);
}

}  // namespace trellin
