// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/region.h"

namespace trellin {

// The field in words, for a listener who cannot see it: short, and the same words wherever
// a front end speaks of cells. UTF-8; nothing here throws but std::bad_alloc.

// The material's caption ("5 кирпичи"), or "code 7" for a value no material has.
std::string materialWords(std::int32_t code);

// Where a rectangle of cells lies: "column 3, row 5", "columns 3 to 7, row 19",
// "column 4, rows 2 to 6" or "columns 2 to 4, rows 5 to 6".
std::string placeWords(Region region);

// A block of cells that a command acted on, after its verb: "pasted 2 by 1, columns 2 to 3,
// row 2".
std::string blockWords(std::string_view verb, Region region);

// The smallest rectangle holding `cells`. Requires: `cells` is not empty.
Region boundsOf(const std::vector<Cell>& cells);

// A row of the field as runs of one value: "row 5: 5 кирпичи 1 to 8, 2 лестница 9,
// 0 пробел 10 to 20". Requires: 1 <= row <= kFieldCells.
std::string rowWords(const MapGrid& grid, int row);
// A column the same way: "column 3: 0 пробел 1 to 19, 6 бетон 20".
// Requires: 1 <= column <= kFieldCells.
std::string columnWords(const MapGrid& grid, int column);

// How many players, enemies, boxes and rescue ladders the field holds, and where the player
// is: "player at column 3, row 20; 2 enemies; 5 boxes; no rescue ladder". A rescue ladder is
// a run of rescue cells one above another, and their cells are counted when any is longer
// than one: "1 rescue ladder, 4 cells".
std::string censusWords(const MapGrid& grid);

// The first field cell from `from` in the direction (dx, dy) whose value differs from
// `from`'s, or the last field cell that way when none does: a spreadsheet's Ctrl+arrow.
// Requires: `from` is a field cell; (dx, dy) is one of the four unit steps.
Cell nextDifferentCell(const MapGrid& grid, Cell from, int dx, int dy);

}  // namespace trellin
