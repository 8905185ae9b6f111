// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace trellin {

// The invisible character that marks a place where a line may break: U+200B ZERO WIDTH SPACE.
inline constexpr char16_t kBreakHint = u'\u200B';

// `text` for display in a word-wrapping label: a stretch of more than `longestUnbroken`
// characters (whole graphemes) without a place to break a line, such as a long path or a bad
// line of a file, gets a break hint between each two of its characters, so that it wraps
// inside the label instead of running past its edge. Other text, and a character's own
// combining marks and surrogate halves, are left together. Removing every kBreakHint that was
// not in `text` gives `text` back. Throws nothing.
QString withBreakHints(const QString& text, int longestUnbroken = 30);

}  // namespace trellin
