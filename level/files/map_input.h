// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace trellin {

// Reading a map file's text, bounded: the read stops at the end of the 441st line (the
// last a map has), so time and memory stay bounded however long the file is. Its lines
// are counted as findLineEnd() (level/text/line_ends.h) says; parseMap() turns the text into
// cells.

// The most a map file may hold up to the end of its 441st line. Saved maps are a few
// kilobytes; anything near this is no map, and reading on would cost seconds and gigabytes.
inline constexpr std::size_t kMaxMapBytes = std::size_t{16} << 20;

// The text of the file at `path` up to the end of its 441st line. Throws LevelError
// "Cannot open file <path>" for a path that is missing, unreadable or not a regular file (a
// folder, a FIFO or a device is never read from), and for a file whose first 441 lines
// exceed kMaxMapBytes.
std::string readMapText(const std::string& path);

// The same read from an open descriptor (a pipe or standard input too), which it leaves
// open; `name` stands for it in the error message.
std::string readMapText(int fd, const std::string& name);

}  // namespace trellin
