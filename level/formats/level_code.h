// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "level/grid/map_grid.h"

namespace trellin {

// The level as the game loads it: the 400 field cells, row by row from the top, as one
// line of integers each followed by ",". A cell that differs from the next is written as
// its value; a run of two or more equal cells as chunks "value+20,count," of 121 cells
// each and a final chunk of the rest, whose count may be 0. Column and row 21 are not part
// of it.
std::string levelCode(const MapGrid& grid);

// The field a level code describes, for codes made of the Material table's values: the
// inverse of levelCode() for such maps. Spaces and tabs around the code and one line break
// at its end are allowed. Column and row 21 are 0. Throws LevelError naming what is wrong
// and the column (byte position, from 1) where it is.
MapGrid decodeLevelCode(std::string_view text);

}  // namespace trellin
