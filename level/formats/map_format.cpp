// SPDX-License-Identifier: MIT
#include "level/formats/map_format.h"

#include "level/text/decimal.h"
#include "level/text/level_error.h"
#include "level/text/line_ends.h"

namespace trellin {
namespace {

// Gives -1 for a character that is no hexadecimal digit, which parseCell() turns into no value;
// 'a' and 'A' both give 10.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string formatMap(const MapGrid& grid) {
    std::string text;
    // Four bytes a line hold a value of up to two characters, such as "-6", with its CR LF; longer
    // values only make the string grow.
    text.reserve(kMapFileLines * 4);
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) appendDecimal(text, grid.at(x, y), "\r\n");
    }
    return text;
}

void parseMap(std::string_view text, MapGrid& grid, const CellVisitor& visit) {
    std::size_t pos = 0;
    for (int n = 0; n < kMapFileLines; ++n) {
        // n counts from 0, so n = 20 is cell (21, 1) and n = 21 starts the next row at cell (1,
        // 2).
        const int x = n % MapGrid::kStored + 1;
        const int y = n / MapGrid::kStored + 1;
        const std::optional<LineEnd> end = findLineEnd(text, pos);
        // Without a further line end the rest of the text is the line, and pos then stays at
        // text.size(): the remaining cells get empty lines, keep their values and are still
        // visited.
        const std::size_t lineEnd = end ? end->at : text.size();
        const std::string_view line = text.substr(pos, lineEnd - pos);
        pos = end ? end->next : text.size();
        if (!line.empty()) {
            const std::optional<std::int32_t> value = parseCell(line);
            if (!value) throw LevelError::invalidInteger(line);
            grid.set(x, y, *value);
        }
        if (visit) visit(x, y);
    }
}

std::optional<std::int32_t> parseCell(std::string_view line) {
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
            // Tested after each digit, so the 64-bit value cannot overflow however long the line
            // is; leading zeros do no harm.
            if (value > 0xFFFFFFFFu) return std::nullopt;
        }
        // The upper half of the range comes out negative: $FFFFFFFF is -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (line[i] == '+' || line[i] == '-') negative = line[i++] == '-';
    if (i == line.size()) return std::nullopt;
    // The digits are gathered as a magnitude, and the negative side reaches one further:
    // -2147483648 is accepted, 2147483648 is not.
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
