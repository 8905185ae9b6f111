// SPDX-License-Identifier: MIT
#include "level/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "level/text/level_error.h"

namespace trellin {

RegularFile::RegularFile(const std::string& path)
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer.
    : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
    struct stat st {};
    if (!fd_ || ::fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw LevelError::cannotOpen(path);
    }
}

}  // namespace trellin
