// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trellin {

// The read and the write on file descriptors that every file operation here goes through.
// An interrupted call (EINTR) is retried; nothing throws. With `at`, the call reads or
// writes at that offset and leaves the file position alone (pread/pwrite).

// One read of at most `size` bytes: the count, 0 at the end of the file, -1 on an error
// (errno tells which).
// Requires: `buffer` has room for `size` bytes.
ssize_t readSome(int fd, char* buffer, std::size_t size, std::optional<off_t> at = std::nullopt);

// Whether the open `fd` is still the file named `path` (links not followed): whoever removes
// a locked file may have done so just before the lock was taken.
bool isFileAt(int fd, const std::string& path);

// Writes every byte, going on after short writes. False on an error (errno tells which) or
// when the file takes no more bytes.
bool writeAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt);

}  // namespace trellin
