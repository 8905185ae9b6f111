// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "level/grid/map_grid.h"

namespace trellin {

// The map file format, the editor's own: the cells of columns and rows 1..21, row by row,
// one decimal number per line, every line ending in CR LF. Line n holds cell
// (n % 21 + 1, n / 21 + 1). Lines end as findLineEnd() (level/text/line_ends.h) says. Reading
// the bytes of a file is map_input.h's.

inline constexpr int kMapFileLines = MapGrid::kStored * MapGrid::kStored;  // 441

// The text of a grid: its whole map file.
std::string formatMap(const MapGrid& grid);

// Called with each cell right after the parser has visited it.
using CellVisitor = std::function<void(int x, int y)>;

// The cells of a text, into `grid`. For each of the 441 cells in file order, a non-empty
// line sets the cell and an empty or missing one leaves it as it was; then `visit` gets
// the cell. Lines past the 441st are ignored. A line that does not convert throws
// LevelError "'<line>' is not a valid integer value" before that cell is touched or
// visited; the cells before it keep what they were set to.
void parseMap(std::string_view text, MapGrid& grid, const CellVisitor& visit = {});

// One cell's number, the text of one line: leading spaces, then an optional sign and
// decimal digits in -2147483648..2147483647, or "$" and hexadecimal digits up to FFFFFFFF
// taken as a 32-bit pattern; nothing after the digits. Nothing for any other text.
std::optional<std::int32_t> parseCell(std::string_view line);

}  // namespace trellin
