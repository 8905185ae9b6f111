// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace trellin {

// A failure of a level operation. what() is the exact text shown to the user (UTF-8),
// without the closing full stop that the error box may add; a NUL byte in the message is
// kept visible as "␀" (see withVisibleNul()).
class LevelError : public std::runtime_error {
public:
    explicit LevelError(std::string_view message);

    static LevelError cannotCreate(std::string_view path);
    static LevelError cannotOpen(std::string_view path);
    static LevelError streamWrite();
    // `line` is raw file text in code page 1251; the message holds it decoded.
    static LevelError invalidInteger(std::string_view line);
};

}  // namespace trellin
