#pragma once

#include <string>
#include <string_view>

namespace trellin {

// An error message as trellin-convert prints it: the text the editor's error box shows for
// it, made safe for a terminal.

// The message with "." added unless it is empty or its last character's code is 46 ('.')
// or lower; longer than 1000 characters, it keeps its start and its end joined by "…".
std::string errorSentence(std::string_view message);

// Control characters, which a map line may carry into a message, as visible escapes
// ("\x1b", "\u0098"), so that no file can drive the terminal.
std::string visibleControls(std::string_view utf8);

}  // namespace trellin
