// SPDX-License-Identifier: MIT
#include "level/text/level_error.h"

#include "level/text/cp1251.h"
#include "level/text/error_text.h"

namespace trellin {

// Builds the failure texts of level operations as runtime errors; each factory passes its finished
// text through the one constructor. A NUL has to be replaced there because what() returns a C
// string, which would otherwise end at that byte.
LevelError::LevelError(std::string_view message) : std::runtime_error(withVisibleNul(message)) {}

LevelError LevelError::cannotCreate(std::string_view path) {
    return LevelError("Cannot create file " + std::string(path));
}

LevelError LevelError::cannotOpen(std::string_view path) {
    return LevelError("Cannot open file " + std::string(path));
}

LevelError LevelError::streamWrite() { return LevelError("Stream write error"); }

LevelError LevelError::invalidInteger(std::string_view line) {
    return LevelError("'" + cp1251ToUtf8(line) + "' is not a valid integer value");
}

}  // namespace trellin
