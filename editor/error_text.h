#pragma once

#include <QString>

namespace trellin {

// The error box's text for an error message: the message with a "." added unless it is
// empty or its last character's code is 46 ('.') or lower.
QString errorSentence(const QString& message);

// Characters of a sentence the error box shows at most. A bad map line can make a message
// megabytes long, which a message box would take minutes to lay out.
inline constexpr qsizetype kMaxShownErrorChars = 1000;

// errorSentence() for display: a sentence longer than kMaxShownErrorChars keeps its start
// and its end, joined by "…".
QString errorBoxText(const QString& message);

}  // namespace trellin
