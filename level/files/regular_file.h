// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "level/files/unique_fd.h"

namespace trellin {

// An open descriptor of a regular file, closed when it goes. Readers use it so that a FIFO
// is never waited on and a folder or device is never read from.
class RegularFile {
public:
    // Throws LevelError "Cannot open file <path>" for a path that is missing, unreadable or
    // not a regular file.
    explicit RegularFile(const std::string& path);

    int fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
};

}  // namespace trellin
