// SPDX-License-Identifier: MIT
#include "convert/input.h"

#include <unistd.h>

#include <cstddef>

#include "level/files/fd_io.h"
#include "level/files/map_input.h"
#include "level/files/regular_file.h"
#include "level/formats/map_format.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

constexpr std::size_t kMaxCode = std::size_t{1} << 20;

bool isStandardInput(const std::string& path) { return path == "-"; }

// Reads to the end; more than `limit` bytes throws LevelError `tooLong`.
std::string readAll(int fd, const std::string& path, std::size_t limit,
                    const std::string& tooLong) {
    std::string text;
    char buf[1 << 16];
    for (;;) {
        // A short read is not the end: only 0 ends the loop normally, so a pipe that delivers in
        // pieces is read whole.
        const ssize_t n = readSome(fd, buf, sizeof buf);
        if (n < 0) throw LevelError::cannotOpen(path);
        if (n == 0) return text;
        // Checked before appending, so `text` never grows past `limit`: a code of exactly
        // 1,048,576 bytes passes and one byte more throws.
        if (text.size() + static_cast<std::size_t>(n) > limit) throw LevelError(tooLong);
        text.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string readInputMapText(const std::string& path) {
    return isStandardInput(path) ? readMapText(STDIN_FILENO, path) : readMapText(path);
}

// Parsing fills a local grid, so when a line does not parse, the exception leaves the caller no
// partly filled one.
MapGrid readInputMap(const std::string& path) {
    MapGrid grid;
    parseMap(readInputMapText(path), grid);
    return grid;
}

std::string readCodeInput(const std::string& path) {
    if (isStandardInput(path)) {
        return readAll(STDIN_FILENO, path, kMaxCode,
                       "The level code on standard input is longer than 1 MiB");
    }
    // A named local, because its descriptor is still in use until readAll() returns.
    const RegularFile file(path);
    return readAll(file.fd(), path, kMaxCode,
                   "The level code in " + path + " is longer than 1 MiB");
}

}  // namespace trellin
