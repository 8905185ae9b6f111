#include "level/level_error.h"

#include "level/cp1251.h"

namespace trellin {

LevelError LevelError::cannotCreate(std::string_view path) {
    return LevelError("Cannot create file " + std::string(path));
}

LevelError LevelError::cannotOpen(std::string_view path) {
    return LevelError("Cannot open file " + std::string(path));
}

LevelError LevelError::streamWrite() { return LevelError("Stream write error"); }

LevelError LevelError::invalidInteger(std::string_view line) {
    const std::string decoded = cp1251ToUtf8(line);
    std::string message = "'";
    message.reserve(decoded.size() + 32);
    // what() is a C string: a raw NUL would cut the message short, so it is shown as U+2400.
    for (const char c : decoded) {
        if (c == '\0') {
            message += "\u2400";
        } else {
            message += c;
        }
    }
    message += "' is not a valid integer value";
    return LevelError(message);
}

}  // namespace trellin
