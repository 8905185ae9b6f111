// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/region.h"

namespace trellin {

class FieldView;

// The field as assistive technologies see it: a table named "Field" of 20 rows and 20
// columns whose cells are named by the material they hold, e.g. "5 кирпичи", or "code 7"
// for a value no material has; each cell's column and row headers ("column 3", "row 5")
// give its place.
// The cursor's cell is the table's focused cell; the selected cells are its selected ones.

// Makes Qt's accessibility build the table for every FieldView; safe to call again.
void installFieldAccessibility();

// Tells assistive technologies the cursor's cell took the focus.
void announceCursor(FieldView* view);

// Tells assistive technologies the names of `cells` changed: one event a cell, or one for
// the whole table when many changed at once.
void announceChangedCells(FieldView* view, const std::vector<Cell>& cells);

// Tells assistive technologies which cells became selected or unselected: one event a cell,
// or one for the whole table when many changed at once.
void announceSelection(FieldView* view, std::optional<Region> before, std::optional<Region> after);

}  // namespace trellin
