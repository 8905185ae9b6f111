// SPDX-License-Identifier: MIT
#include "level/region.h"

#include <algorithm>
#include <charconv>

#include "level/level_error.h"
#include "level/strokes.h"

namespace trellin {
namespace {

// Copies, pastes, fills, flips, moves and shifts rectangles of map cells, and turns blocks of
// cells into text and back. Grid coordinates run from 1 to kSide and a Region includes both its
// corners, while positions inside a Block count from 0, hence the offsets between the two.
// Operations that read and write the same cells take a Block with copyBlock() first and write from
// that. blockText() and parseBlockText() handle plain rows of values; the record pair puts a size
// line in front of the same text, to be checked on reading.
constexpr int kSide = MapGrid::kField;

int onField(int v) { return std::clamp(v, 1, kSide); }

// `v` brought into 1..kSide, going round.
int wrapped(int v) { return ((v - 1) % kSide + kSide) % kSide + 1; }

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Gives one part more than there are separators, keeping empty ones: "1,,2" makes three parts, and
// an empty text makes one empty part. Callers therefore get at least one part. The parts are views
// into `s` and live only as long as its characters do.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = s.find(separator);
        parts.push_back(s.substr(0, end));
        if (end == std::string_view::npos) return parts;
        s.remove_prefix(end + 1);
    }
}

// The whole of `s` must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves `end` short and is refused. It also takes no leading blanks or plus sign, and
// reports a value outside 32 bits as an error.
std::optional<std::int32_t> wholeNumber(std::string_view s) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string quoted(std::string_view s) {
    // Enough of a long value to recognise it.
    constexpr std::size_t kShown = 20;
    return "\"" + std::string(s.substr(0, kShown)) + (s.size() > kShown ? "…" : "") + "\"";
}

}  // namespace

Cell nearestFieldCell(Cell c) { return {onField(c.x), onField(c.y)}; }

// The corners may come in any order, as each axis is sorted by itself: (5,2) and (3,7) give first
// (3,2) and last (5,7). Corners off the field are pulled to its edge.
Region regionBetween(Cell a, Cell b) {
    return {{onField(std::min(a.x, b.x)), onField(std::min(a.y, b.y))},
            {onField(std::max(a.x, b.x)), onField(std::max(a.y, b.y))}};
}

Region wholeField() { return {{1, 1}, {kSide, kSide}}; }

Block copyBlock(const MapGrid& grid, Region region) {
    Block block{region.width(), region.height(), {}};
    block.values.reserve(static_cast<std::size_t>(block.width * block.height));
    for (int y = region.first.y; y <= region.last.y; ++y) {
        for (int x = region.first.x; x <= region.last.x; ++x) block.values.push_back(grid.at(x, y));
    }
    return block;
}

// What would stick out past the last column or row is cut off: a block 4 wide pasted at column
// kSide - 1 writes only its first two columns. The returned region covers just the cells written.
// With `at` off the field or an empty block, the grid is left untouched.
std::optional<Region> pasteBlock(MapGrid& grid, const Block& block, Cell at) {
    if (!inField(at) || block.width <= 0 || block.height <= 0) return std::nullopt;
    const Region written{
        at, {std::min(at.x + block.width - 1, kSide), std::min(at.y + block.height - 1, kSide)}};
    for (int y = written.first.y; y <= written.last.y; ++y) {
        for (int x = written.first.x; x <= written.last.x; ++x)
            grid.set(x, y, block.at(x - at.x, y - at.y));
    }
    return written;
}

void fillBlock(MapGrid& grid, Region region, std::int32_t value) {
    for (int y = region.first.y; y <= region.last.y; ++y) {
        for (int x = region.first.x; x <= region.last.x; ++x) grid.set(x, y, value);
    }
}

void flipRegion(MapGrid& grid, Region region, Flip flip) {
    // Cells are read from this copy because the loop overwrites the region as it goes; reading the
    // grid itself would mirror values already replaced. In a region 3 wide flipped left to right,
    // column 0 takes column 2, column 1 keeps its own and column 2 takes column 0.
    const Block before = copyBlock(grid, region);
    for (int row = 0; row < before.height; ++row) {
        for (int column = 0; column < before.width; ++column) {
            const int fromColumn = flip == Flip::LeftToRight ? before.width - 1 - column : column;
            const int fromRow = flip == Flip::TopToBottom ? before.height - 1 - row : row;
            grid.set(region.first.x + column, region.first.y + row, before.at(fromColumn, fromRow));
        }
    }
}

std::optional<Region> moveRegion(MapGrid& grid, Region region, int dx, int dy,
                                 std::int32_t vacated) {
    const Region moved{{region.first.x + dx, region.first.y + dy},
                       {region.last.x + dx, region.last.y + dy}};
    // Checked before any cell changes, so a refused move leaves the grid as it was. Two opposite
    // corners on the field put the whole rectangle on it.
    if (!inField(moved.first) || !inField(moved.last)) return std::nullopt;
    const Block block = copyBlock(grid, region);
    // The order matters when old and new places overlap: copy, then clear, then paste. Moving a
    // region 3 wide by one column leaves just its first column with `vacated`; clearing last would
    // wipe two of the moved columns.
    fillBlock(grid, region, vacated);
    pasteBlock(grid, block, moved.first);
    return moved;
}

void shiftField(MapGrid& grid, int dx, int dy) {
    const Block before = copyBlock(grid, wholeField());
    for (int row = 0; row < kSide; ++row) {
        // Cells pushed over one edge come back at the opposite one: with dx = 1, column kSide
        // lands on column 1. Since each cell has a target of its own, every cell of the field is
        // written once.
        for (int column = 0; column < kSide; ++column)
            grid.set(wrapped(column + 1 + dx), wrapped(row + 1 + dy), before.at(column, row));
    }
}

// Each row ends with a newline, the last one too; parseBlockText() drops the empty line this
// leaves after splitting.
std::string blockText(const Block& block) {
    std::string text;
    for (int row = 0; row < block.height; ++row) {
        for (int column = 0; column < block.width; ++column) {
            if (column > 0) text += ',';
            text += std::to_string(block.at(column, row));
        }
        text += '\n';
    }
    return text;
}

Block parseBlockText(std::string_view text) {
    std::vector<std::string_view> lines = split(text, '\n');
    for (std::string_view& line : lines) {
        // Text with CRLF line ends leaves a '\r' on each line once split at '\n'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    while (!lines.empty() && trimmed(lines.back()).empty()) lines.pop_back();
    if (lines.empty()) throw LevelError("Cannot paste: there are no cells to paste");
    if (static_cast<int>(lines.size()) > kSide) {
        throw LevelError("Cannot paste: the text has " + std::to_string(lines.size()) +
                         " rows, and the field has " + std::to_string(kSide));
    }
    Block block{0, static_cast<int>(lines.size()), {}};
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const std::string rowName = "row " + std::to_string(row + 1);
        // Blank lines at the end are already gone, so this one has rows after it or is the first:
        // "1\n\n2" fails with row 2 named.
        if (trimmed(lines[row]).empty()) throw LevelError("Cannot paste: " + rowName + " is empty");
        const std::vector<std::string_view> values = split(lines[row], ',');
        const int width = static_cast<int>(values.size());
        if (width > kSide) {
            throw LevelError("Cannot paste: " + rowName + " has " +
                             counted(values.size(), "value") + ", and the field has " +
                             std::to_string(kSide) + " columns");
        }
        // The first row sets the width that the later rows must match, so `values` ends up holding
        // exactly width times height numbers.
        if (row == 0) {
            block.width = width;
        } else if (width != block.width) {
            throw LevelError("Cannot paste: " + rowName + " has " +
                             counted(values.size(), "value") + ", and row 1 has " +
                             std::to_string(block.width));
        }
        for (std::size_t column = 0; column < values.size(); ++column) {
            // Blanks around a value are allowed, as in "1, 2". An empty value is not: "1,,2" is
            // refused at column 2.
            const std::string_view value = trimmed(values[column]);
            const std::optional<std::int32_t> number = wholeNumber(value);
            if (!number) {
                throw LevelError("Cannot paste: " + quoted(value) + " in " + rowName + ", column " +
                                 std::to_string(column + 1) +
                                 " is not a whole number from -2147483648 to 2147483647");
            }
            block.values.push_back(*number);
        }
    }
    return block;
}

// A block 2 wide and 1 high holding 7 and 8 becomes "2,1\n7,8\n".
std::string blockRecord(const Block& block) {
    return std::to_string(block.width) + "," + std::to_string(block.height) + "\n" +
           blockText(block);
}

Block parseBlockRecord(std::string_view record) {
    const std::size_t end = record.find('\n');
    const LevelError damaged("Cannot paste: the clipboard's cells are damaged");
    if (end == std::string_view::npos) throw damaged;
    const std::vector<std::string_view> size = split(record.substr(0, end), ',');
    // The count of parts is tested before indexing, so a size line without exactly two numbers
    // counts as damaged.
    const auto width = size.size() == 2 ? wholeNumber(size[0]) : std::nullopt;
    const auto height = size.size() == 2 ? wholeNumber(size[1]) : std::nullopt;
    if (!width || !height) throw damaged;
    Block block = parseBlockText(record.substr(end + 1));
    // Catches rows lost or added after the size line was written: "2,3" followed by only two rows
    // is refused. Faults inside the rows are thrown by parseBlockText() with its own messages.
    if (block.width != *width || block.height != *height) throw damaged;
    return block;
}

}  // namespace trellin
