// SPDX-License-Identifier: MIT
#include "level/files/map_input.h"

#include <optional>
#include <string_view>

#include "level/files/fd_io.h"
#include "level/files/regular_file.h"
#include "level/formats/map_format.h"
#include "level/text/level_error.h"
#include "level/text/line_ends.h"

namespace trellin {

// Reads a map's text in chunks until it has kMapFileLines line ends or the file ends, and drops
// whatever follows the last one. The descriptor overload starts at the current file position.
std::string readMapText(const std::string& path) {
    const RegularFile file(path);
    return readMapText(file.fd(), path);
}

std::string readMapText(int fd, const std::string& name) {
    std::string text;
    int lineEnds = 0;
    std::size_t scanned = 0;  // no line end begins before this
    char buf[1 << 16];
    for (bool atEnd = false; lineEnds < kMapFileLines && !atEnd;) {
        const ssize_t n = readSome(fd, buf, sizeof buf);
        if (n < 0) throw LevelError::cannotOpen(name);
        atEnd = n == 0;
        text.append(buf, static_cast<std::size_t>(n));
        // A CR at the end waits for the next byte, which may make it a CR LF pair.
        const bool holdBack = !atEnd && !text.empty() && text.back() == '\r';
        const std::string_view known(text.data(), text.size() - (holdBack ? 1 : 0));
        while (lineEnds < kMapFileLines) {
            const std::optional<LineEnd> end = findLineEnd(known, scanned);
            if (!end) {
                // A held-back CR lies outside `known`, so the next pass searches it again together
                // with the byte after it.
                scanned = known.size();
                break;
            }
            scanned = end->next;
            // Of a CR LF pair at bytes 10 and 11, the CR stays and the LF goes.
            if (++lineEnds == kMapFileLines) text.resize(end->at + 1);
        }
        // Tested after the cut, so bytes behind the last line don't count, and on every read, so
        // endless input can't fill memory.
        if (text.size() > kMaxMapBytes) throw LevelError::cannotOpen(name);
    }
    return text;
}

}  // namespace trellin
