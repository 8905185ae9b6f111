/*
 * Turns a grid into lines of decimal text and back, and moves that text to and from files. Writing
 * builds the whole text before saveFileSafely gets it. Reading has two stages: readMapStream
 * collects bytes up to the last line needed, then readMapText splits them with the same
 * findLineEnd and converts each line. readMapFile finishes the first stage before it sets a cell,
 * so a file that cannot be read leaves the grid as it was.
 */
#include "level/map_file.h"

#include <unistd.h>

#include <limits>

#include "level/decimal.h"
#include "level/fd_io.h"
#include "level/level_error.h"
#include "level/line_ends.h"
#include "level/regular_file.h"
#include "level/safe_save.h"

namespace trellin {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string mapFileText(const MapGrid& grid) {
    std::string text;
    text.reserve(kMapFileLines * 4);
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) appendDecimal(text, grid.at(x, y), "\r\n");
    }
    return text;
}

void writeMapFile(const std::string& path, const MapGrid& grid) {
    saveFileSafely(path, mapFileText(grid));
}

std::string loadMapText(const std::string& path) {
    const RegularFile file(path);
    return readMapStream(file.fd(), path);
}

std::string readMapStream(int fd, const std::string& name) {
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
        // When a read ends in "5" and a CR, only the 5 is searched; an LF that opens the next read
        // then joins the CR instead of counting as a second line end.
        const std::string_view known(text.data(), text.size() - (holdBack ? 1 : 0));
        while (lineEnds < kMapFileLines) {
            const std::optional<LineEnd> end = findLineEnd(known, scanned);
            if (!end) {
                scanned = known.size();
                break;
            }
            scanned = end->next;
            // Keeps the first byte of the last line end, enough for readMapText to see the line
            // closed. The view in known is not used after this, as the full count ends the loop.
            if (++lineEnds == kMapFileLines) text.resize(end->at + 1);
        }
        if (text.size() > kMaxMapTextBytes) throw LevelError::cannotOpen(name);
    }
    return text;
}

void readMapText(std::string_view text, MapGrid& grid, const CellVisitor& visit) {
    std::size_t pos = 0;
    for (int n = 0; n < kMapFileLines; ++n) {
        const int x = n % MapGrid::kStored + 1;
        const int y = n / MapGrid::kStored + 1;
        const std::optional<LineEnd> end = findLineEnd(text, pos);
        const std::size_t lineEnd = end ? end->at : text.size();
        const std::string_view line = text.substr(pos, lineEnd - pos);
        // Once the text runs out, pos stays at its end, so the remaining lines come out empty:
        // their cells keep their values and are still visited.
        pos = end ? end->next : text.size();
        if (!line.empty()) {
            const std::optional<std::int32_t> value = parseCellValue(line);
            // Cells set from earlier lines keep their new values.
            if (!value) throw LevelError::invalidInteger(line);
            grid.set(x, y, *value);
        }
        if (visit) visit(x, y);
    }
}

void readMapFile(const std::string& path, MapGrid& grid, const CellVisitor& visit) {
    readMapText(loadMapText(path), grid, visit);
}

std::optional<std::int32_t> parseCellValue(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;

    if (line[i] == '$') {
        ++i;
        if (i == line.size()) return std::nullopt;
        std::uint64_t value = 0;
        for (; i < line.size(); ++i) {
            const int d = hexDigit(line[i]);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        // The top bit becomes the sign: $FFFFFFFE gives -2.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
    if (i == line.size()) return std::nullopt;
    // One more is allowed below zero: 2147483648 passes only with a minus. Testing against the
    // limit after each digit keeps value far from 64-bit overflow.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    std::int64_t value = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace trellin
