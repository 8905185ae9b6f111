#pragma once

#include <string>
#include <string_view>

namespace trellin {

// Replaces the file at `path` with `bytes` so that a failure never damages what was there:
// the bytes go to a temporary file in the same folder, which replaces the target only once
// every byte is written and flushed. A symbolic link is followed; the old file's permission
// bits are kept (a new file gets 0666 less the umask).
//
// Throws LevelError "Cannot create file <path>" when the file cannot be made (missing or
// unwritable folder, a target that is a folder or a read-only file) and "Stream write error"
// when writing fails part-way. Either way the old file is untouched and no temporary file
// is left.
void saveFileSafely(const std::string& path, std::string_view bytes);

}  // namespace trellin
