// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <Qt>
#include <optional>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// The tools a press on the field draws with, and how a press chooses one: the modifiers
// pick the tool, the button the material. Nothing here throws or touches the grid.

// Lay writes the pressed cell even where it already holds the value; the others write only
// the cells of their stroke that hold another value.
enum class Tool { Lay, Line, Rectangle, Fill };

// Ctrl alone a fill, Shift a line, Ctrl+Shift a filled rectangle, anything else lay.
Tool toolOf(Qt::KeyboardModifiers modifiers);

// The tool's name, as its step is called in the history.
const char* nameOf(Tool tool);

// The --help lines of the tools chosen by modifiers: "  Shift + press  a straight line ...".
QString toolHelpLines();

// The palette position a press lays: the selected one for the left button, space for the
// right one, nothing for any other.
std::optional<int> positionLaidBy(Qt::MouseButton button, int selectedPosition);

struct Stroke {
    Tool tool = Tool::Lay;
    std::vector<Cell> cells;
};

// The cells `tool` acts on for a press at `at`: a fill the area of `at`'s value, a line or
// a rectangle from `anchor` to `at`; without an anchor yet they lay `at` alone. Lay is the
// one cell `at`, which may lie off the grid. Nothing for another tool off the field.
std::optional<Stroke> strokeOf(const MapGrid& grid, Tool tool, Cell at, std::optional<Cell> anchor);

}  // namespace trellin
