// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trellin {

// How an error message is shown, the same in the error box and on the command line. All
// texts are UTF-8; nothing here throws but std::bad_alloc.

// The most characters (code points) an error is shown with: a bad map line can make a
// message megabytes long, which a message box would take minutes to lay out.
inline constexpr std::size_t kMaxShownErrorChars = 1000;

// `message` with each NUL byte shown as "␀" (U+2400): messages travel as C strings, which a
// raw NUL would cut short.
std::string withVisibleNul(std::string_view message);

// The message as a sentence: "." added unless it is empty or its last character's code is
// 46 ('.') or lower.
std::string errorSentence(std::string_view message);

// errorSentence() as it is shown: a sentence of more than kMaxShownErrorChars characters
// keeps its first 799 and its last 200, joined by "…".
std::string shownErrorText(std::string_view message);

}  // namespace trellin
