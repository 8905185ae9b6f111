// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "level/grid/map_grid.h"

namespace trellin {

// The field as plain text, one character a cell, for reading a level in a terminal and for
// `git diff` through a textconv driver.

// The character of a field cell whose code no material has.
inline constexpr char kUnknownLetter = '?';

// 20 lines of 20 characters, rows 1 to 20 top first: each cell's Material::letter, or
// kUnknownLetter. Then, so that no change of the map file's cells is hidden, one line for
// each field cell of kUnknownLetter and each cell of column or row 21 that is not 0, row by
// row: "row 3, column 7: code 9". Every line ends in "\n". Nothing here throws but
// std::bad_alloc.
std::string fieldText(const MapGrid& grid);

}  // namespace trellin
