// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "level/geometry.h"
#include "level/map_grid.h"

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

// The pointer buttons that press the field.
enum class PressButton { Left, Right, Middle };

// The palette position a press lays: the selected one for the left button, space for the
// right one, nothing for the middle one.
std::optional<int> pressedPosition(PressButton button, int selectedPosition);

// What one press makes, by its modifiers: Lay writes the pressed cell even where it already
// holds the value; the tools write only the listed cells that hold another value.
enum class StrokeKind { Lay, Line, Rectangle, Fill };
struct Stroke {
    StrokeKind kind = StrokeKind::Lay;
    std::vector<Cell> cells;
};

// The stroke of a press at `at`: Ctrl alone a fill, Shift a line from `anchor`, Ctrl+Shift a
// filled rectangle from it, anything else (or Shift with no anchor yet) the one cell `at`,
// which may lie off the grid. Nothing when a tool is asked for off the field.
std::optional<Stroke> strokeOf(const MapGrid& grid, Cell at, std::optional<Cell> anchor, bool shift,
                               bool control);

// Whether `cell` lies in the field the game sees.
constexpr bool inField(Cell cell) {
    return cell.x >= 1 && cell.x <= MapGrid::kField && cell.y >= 1 && cell.y <= MapGrid::kField;
}

}  // namespace trellin
