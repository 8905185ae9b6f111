// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// The cells the editor's tools act on. Each result lists every cell once, and only cells
// of the field (columns and rows 1 to MapGrid::kField) when its inputs are field cells.
// Nothing here throws or touches the grid.

// The 8-connected straight line from `from` to `to`, both included, in drawing order
// (Bresenham: one cell per step along the longer axis).
std::vector<Cell> lineCells(Cell from, Cell to);

// Every cell of the filled rectangle with `a` and `b` as opposite corners, row by row.
std::vector<Cell> rectangleCells(Cell a, Cell b);

// The 4-connected area of field cells holding the same value as `start`; empty when
// `start` is not a field cell.
std::vector<Cell> fillRegion(const MapGrid& grid, Cell start);

}  // namespace trellin
