// SPDX-License-Identifier: MIT
#include "level/files/fd_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace trellin {

// Wraps the POSIX reads and writes so that a signal doesn't look like a failure. A short read goes
// back to the caller as it is, while writeAll loops until nothing is left.
ssize_t readSome(int fd, char* buffer, std::size_t size, std::optional<off_t> at) {
    for (;;) {
        const ssize_t n = at ? ::pread(fd, buffer, size, *at) : ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool isFileAt(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    // Inode numbers repeat across file systems, so the device must match too.
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool writeAll(int fd, std::string_view bytes, std::optional<off_t> at) {
    while (!bytes.empty()) {
        const ssize_t n = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at)
                             : ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        // pwrite doesn't move the file position, so the offset has to follow the bytes written.
        if (at) *at += n;
    }
    return true;
}

}  // namespace trellin
