// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// A rectangle of field cells, both corners included.
// Requires: `first` lies left of and above `last` or on them; both are field cells.
struct Region {
    Cell first;
    Cell last;

    int width() const { return last.x - first.x + 1; }
    int height() const { return last.y - first.y + 1; }
    bool contains(Cell c) const {
        return c.x >= first.x && c.x <= last.x && c.y >= first.y && c.y <= last.y;
    }
    friend bool operator==(const Region&, const Region&) = default;
};

// The field cell nearest `c`.
Cell nearestFieldCell(Cell c);
// The rectangle with `a` and `b` as opposite corners, each brought onto the field first.
Region regionBetween(Cell a, Cell b);
// Columns and rows 1 to MapGrid::kField.
Region wholeField();

// The editor's selection: the cell it was started from and the cell it reaches to.
struct Selection {
    Cell anchor;
    Cell end;

    Region region() const { return regionBetween(anchor, end); }
    friend bool operator==(const Selection&, const Selection&) = default;
};

// The selection before and after a change that moved it with the cells.
struct SelectionStep {
    std::optional<Selection> before;
    std::optional<Selection> after;
};

// Values lifted out of the grid, row by row from the top-left one.
struct Block {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> values;

    // Requires: 0 <= column < width and 0 <= row < height.
    std::int32_t at(int column, int row) const {
        return values[static_cast<std::size_t>(row * width + column)];
    }
    friend bool operator==(const Block&, const Block&) = default;
};

// The region operations of the editor. Each writes field cells only: column and row 21 (and
// 22) never change. None of them throws but std::bad_alloc.

Block copyBlock(const MapGrid& grid, Region region);
// Writes `block` with its top-left value at `at`, cut off at the field's right and bottom
// edges, and returns the cells written; nothing when `at` is not a field cell or the block
// is empty.
std::optional<Region> pasteBlock(MapGrid& grid, const Block& block, Cell at);
// Writes `value` in every cell of `region`.
void fillBlock(MapGrid& grid, Region region, std::int32_t value);

enum class Flip { LeftToRight, TopToBottom };
// Mirrors the region's values: its columns (LeftToRight) or its rows (TopToBottom).
void flipRegion(MapGrid& grid, Region region, Flip flip);

// Moves the region's values `dx` columns and `dy` rows, over what lies there, and leaves
// `vacated` where they were. Returns where they went; nothing, and the grid as it was, when
// the move would take a cell off the field.
std::optional<Region> moveRegion(MapGrid& grid, Region region, int dx, int dy,
                                 std::int32_t vacated);

// Moves every field value `dx` columns and `dy` rows; what leaves one edge of the field
// comes back at the opposite one.
void shiftField(MapGrid& grid, int dx, int dy);

// A block as text: its rows one per line, each value in decimal, separated by commas, each
// line ended by '\n'.
std::string blockText(const Block& block);

// The block that text of rows of comma-separated whole numbers stands for. Lines may end in
// "\r\n", values may have spaces or tabs round them, and blank lines at the end are ignored.
// Throws LevelError, saying what is wrong, for no rows, a value that is not a whole number
// of 32 bits, rows of different lengths, or more rows or columns than the field has. Text
// of any size is read in place, in a few passes and without copies of its parts.
Block parseBlockText(std::string_view text);

// A block as Trellin's own clipboard record: a line "width,height", then blockText().
std::string blockRecord(const Block& block);
// Throws LevelError for a record that parseBlockText() refuses or whose size line is missing
// or does not match its rows.
Block parseBlockRecord(std::string_view record);

}  // namespace trellin
