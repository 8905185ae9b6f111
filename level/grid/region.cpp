// SPDX-License-Identifier: MIT
#include "level/grid/region.h"

#include <algorithm>
#include <charconv>

#include "level/grid/strokes.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

int clampToField(int v) { return std::clamp(v, 1, kFieldCells); }

// `v` brought into 1..kFieldCells, going round.
int wrapped(int v) { return ((v - 1) % kFieldCells + kFieldCells) % kFieldCells + 1; }

// Only spaces and tabs count as blank; a carriage return stays, so withoutReturn() has to run on a
// line first. The result views the same characters as `s`.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// `line` without the '\r' of a "\r\n" line end.
std::string_view withoutReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// `text` up to the end of its last line that is not blank; empty when every line is.
std::string_view withoutBlankEnd(std::string_view text) {
    // Back over blanks, line feeds and the carriage return that ends a line, one byte at a
    // time: a clipboard of megabytes of empty lines takes one quick pass.
    std::size_t kept = text.size();
    // Ends with `kept` just past the last character that is not blank, or at 0 when there is none.
    for (; kept > 0; --kept) {
        const char c = text[kept - 1];
        // A '\r' is skipped only at the very end of the text or right before '\n'; elsewhere it is
        // content and stops the scan. The size test comes first because text[kept] would otherwise
        // read past the end.
        const bool lineEndReturn = c == '\r' && (kept == text.size() || text[kept] == '\n');
        if (c != ' ' && c != '\t' && c != '\n' && !lineEndReturn) break;
    }
    if (kept == 0) return {};
    // Runs on from `kept` to the end of that line, so its trailing blanks stay for the later
    // trimming: "1,2 \n\n" gives "1,2 ". The line feed itself is left out, which the row count in
    // parseBlockText() relies on.
    return text.substr(0, text.find('\n', kept));
}

// The part of `s` before the first `separator`, which is taken off `s` with that part.
std::string_view takeUntil(std::string_view& s, char separator) {
    const std::size_t end = s.find(separator);
    const std::string_view part = s.substr(0, end);
    // Without a separator the part is all of `s`, and `s` becomes empty; otherwise the + 1 drops
    // the separator as well, so "1,2" gives "1" and leaves "2".
    s.remove_prefix(end == std::string_view::npos ? s.size() : end + 1);
    return part;
}

std::size_t countOf(std::string_view s, char c) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

std::optional<std::int32_t> wholeNumber(std::string_view s) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // std::from_chars stops at the first character it cannot use, so comparing `end` refuses
    // "12x"; a leading space or '+' and a number beyond 32 bits are refused too.
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// In UTF-8 every byte of a character after its first has the form 10xxxxxx.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string quoted(std::string_view s) {
    // Enough of a long value to recognise it, cut between two characters.
    constexpr std::size_t kShown = 20;
    constexpr std::size_t kLongestCharacter = 4;
    std::size_t shown = std::min(s.size(), kShown);
    // Steps back while the cut would fall inside a character: with a three-byte character at bytes
    // 19 to 21, 20 becomes 19 and the whole character is left out. Three steps reach the start of
    // the longest character; the bound keeps a run of stray continuation bytes from eating up the
    // text shown.
    for (std::size_t back = 1;
         back < kLongestCharacter && shown < s.size() && shown > 0 && isContinuation(s[shown]);
         ++back) {
        --shown;
    }
    return "\"" + std::string(s.substr(0, shown)) + (s.size() > kShown ? "…" : "") + "\"";
}

}  // namespace

Cell nearestFieldCell(Cell c) { return {clampToField(c.x), clampToField(c.y)}; }

Region regionBetween(Cell a, Cell b) {
    // Sorting each axis by itself lets the corners come in any order: (5, 9) and (3, 12) give (3,
    // 9) to (5, 12). Clamping keeps that order, and a rectangle wholly off the field shrinks onto
    // its edge.
    return {{clampToField(std::min(a.x, b.x)), clampToField(std::min(a.y, b.y))},
            {clampToField(std::max(a.x, b.x)), clampToField(std::max(a.y, b.y))}};
}

Region wholeField() { return {{1, 1}, {kFieldCells, kFieldCells}}; }

Block copyBlock(const MapGrid& grid, Region region) {
    Block block{region.width(), region.height(), {}};
    block.values.reserve(static_cast<std::size_t>(block.width * block.height));
    // Row by row, the order in which Block::at() finds a value at row * width + column.
    for (int y = region.first.y; y <= region.last.y; ++y) {
        for (int x = region.first.x; x <= region.last.x; ++x) block.values.push_back(grid.at(x, y));
    }
    return block;
}

std::optional<Region> pasteBlock(MapGrid& grid, const Block& block, Cell at) {
    // An empty block has to be refused here, since it would give a region whose last cell lies
    // before its first.
    if (!inField(at) || block.width <= 0 || block.height <= 0) return std::nullopt;
    // A block 5 wide pasted at column 18 would reach column 22 and is cut at 20, so three of its
    // columns are written. `block.at` still steps by the full width, which keeps the rows aligned.
    const Region written{at,
                         {std::min(at.x + block.width - 1, kFieldCells),
                          std::min(at.y + block.height - 1, kFieldCells)}};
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
    // Values are read from a copy, because the first half of the writes would otherwise destroy
    // what the second half has to read.
    const Block before = copyBlock(grid, region);
    for (int row = 0; row < before.height; ++row) {
        for (int column = 0; column < before.width; ++column) {
            // With a width of 5, column 0 takes its value from column 4 and column 2 keeps its
            // own.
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
    // Both corners on the field mean the whole rectangle is. Tested before the first write, so a
    // refused move changes nothing.
    if (!inField(moved.first) || !inField(moved.last)) return std::nullopt;
    // Copy, vacate, paste, in that order, because the old and new places may overlap. Moving
    // columns 3 to 5 by one vacates all three, then writes 4 to 6, so only column 3 stays vacated;
    // filling last would wipe out columns 4 and 5.
    const Block block = copyBlock(grid, region);
    fillBlock(grid, region, vacated);
    pasteBlock(grid, block, moved.first);
    return moved;
}

void shiftField(MapGrid& grid, int dx, int dy) {
    // Each target may also be a source still to be read, hence the copy. Going round is one to
    // one, so every field cell is written exactly once.
    const Block before = copyBlock(grid, wholeField());
    // These indices count from 0 and wrapped() from 1, hence the + 1 below: with dx = 1 the last
    // column, 19, becomes wrapped(21), which is 1.
    for (int row = 0; row < kFieldCells; ++row) {
        for (int column = 0; column < kFieldCells; ++column)
            grid.set(wrapped(column + 1 + dx), wrapped(row + 1 + dy), before.at(column, row));
    }
}

std::string blockText(const Block& block) {
    std::string text;
    for (int row = 0; row < block.height; ++row) {
        for (int column = 0; column < block.width; ++column) {
            // Commas stand only between values, since parseBlockText() would read one at the end
            // of a row as a further, empty value.
            if (column > 0) text += ',';
            text += std::to_string(block.at(column, row));
        }
        text += '\n';
    }
    return text;
}

Block parseBlockText(std::string_view text) {
    // The rows are counted before any is split, and a row's values before any is read, so
    // that text far too big for the field is refused in one pass over it.
    std::string_view rest = withoutBlankEnd(text);
    if (rest.empty()) throw LevelError("Cannot paste: there are no cells to paste");
    // withoutBlankEnd() left no line feed after the last row, so there is one row more than there
    // are line feeds.
    const std::size_t rows = countOf(rest, '\n') + 1;
    if (rows > static_cast<std::size_t>(kFieldCells)) {
        throw LevelError("Cannot paste: the text has " + std::to_string(rows) +
                         " rows, and the field has " + std::to_string(kFieldCells));
    }
    // The width is unknown until row 1 sets it below; the rows after that are measured against it.
    Block block{0, static_cast<int>(rows), {}};
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string rowName = "row " + std::to_string(row + 1);
        std::string_view line = withoutReturn(takeUntil(rest, '\n'));
        // Can only be a blank line above a later row, as those at the end are gone. Without this
        // test it would count as one value.
        if (trimmed(line).empty()) throw LevelError("Cannot paste: " + rowName + " is empty");
        // Empty places count: "1,2," has three values, and the third is then refused as no number.
        const std::size_t values = countOf(line, ',') + 1;
        if (values > static_cast<std::size_t>(kFieldCells)) {
            throw LevelError("Cannot paste: " + rowName + " has " + counted(values, "value") +
                             ", and the field has " + std::to_string(kFieldCells) + " columns");
        }
        const int width = static_cast<int>(values);
        if (row == 0) {
            block.width = width;
        } else if (width != block.width) {
            throw LevelError("Cannot paste: " + rowName + " has " + counted(values, "value") +
                             ", and row 1 has " + std::to_string(block.width));
        }
        for (std::size_t column = 0; column < values; ++column) {
            const std::string_view value = trimmed(takeUntil(line, ','));
            const std::optional<std::int32_t> number = wholeNumber(value);
            if (!number) {
                throw LevelError("Cannot paste: " + quoted(value) + " in " + rowName + ", column " +
                                 std::to_string(column + 1) +
                                 " is not a whole number from -2147483648 to 2147483647");
            }
            // Appended in reading order, which is the row-by-row order a Block needs.
            block.values.push_back(*number);
        }
    }
    return block;
}

std::string blockRecord(const Block& block) {
    // A block of one row with 5 and 6 becomes "2,1\n5,6\n".
    return std::to_string(block.width) + "," + std::to_string(block.height) + "\n" +
           blockText(block);
}

Block parseBlockRecord(std::string_view record) {
    const std::size_t end = record.find('\n');
    // One message serves for each fault of the size line; faults in the rows carry
    // parseBlockText()'s own messages.
    const LevelError damaged("Cannot paste: the clipboard's cells are damaged");
    if (end == std::string_view::npos) throw damaged;
    std::string_view sizeLine = record.substr(0, end);
    if (countOf(sizeLine, ',') != 1) throw damaged;
    // Takes the width and the comma off `sizeLine`, so what is left for the next line is the
    // height. Neither is trimmed: a space or carriage return here makes the record damaged, though
    // the rows may have them.
    const auto width = wholeNumber(takeUntil(sizeLine, ','));
    const auto height = wholeNumber(sizeLine);
    if (!width || !height) throw damaged;
    Block block = parseBlockText(record.substr(end + 1));
    // Both sizes come from the rows actually read, so a record cut short after a whole row is
    // caught here.
    if (block.width != *width || block.height != *height) throw damaged;
    return block;
}

}  // namespace trellin
