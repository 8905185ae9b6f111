// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "level/grid/map_grid.h"

namespace trellin {

// Whether a text meant as a level code (the editor's code box, in code page 1251) is the
// level code of `grid`'s field. The text stays free text: this only tells, for a check's
// list, the first thing that keeps it from being that code, as one line:
//   "the code box is not a level code: 'f19' at column 37 is not a number"
//   "the code box is not a level code: The level code ends after cell 399 of 400"
//   "the code box holds another level than the field: they differ first at column 3, row 5"
// Nothing when it is the field's code (blanks and one line break around it allowed, as
// decodeLevelCode() allows) or when it holds nothing but blanks. Nothing here throws but
// std::bad_alloc.
std::optional<std::string> codeTextFinding(std::string_view text, const MapGrid& grid);

}  // namespace trellin
