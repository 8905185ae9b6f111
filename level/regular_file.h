#pragma once

#include <string>

namespace trellin {

// An open descriptor of a regular file, closed when it goes. Readers use it so that a FIFO
// is never waited on and a folder or device is never read from.
class RegularFile {
public:
    // Throws LevelError "Cannot open file <path>" for a path that is missing, unreadable or
    // not a regular file.
    explicit RegularFile(const std::string& path);
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace trellin
