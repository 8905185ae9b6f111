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
    std::string message = cp1251ToUtf8(line);
    message.insert(0, 1, '\'');
    message += "' is not a valid integer value";
    return LevelError(message);
}

}  // namespace trellin
