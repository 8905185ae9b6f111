// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace trellin {

// Control characters, which a map line may carry into a message, as visible escapes
// ("\x1b", "\u0098"), so that no file can drive the terminal.
std::string visibleControls(std::string_view utf8);

}  // namespace trellin
