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
// While the view has the focus, the other cells of the cursor's row are not showing: a
// screen reader that reads the whole row on entering it (Orca's default) reads the cursor's
// cell alone. A cell the cursor entered from another row (or on taking the focus) is
// described by its place, "row 19, column 20", which a screen reader reads after it.

// Makes Qt's accessibility build the table for every FieldView; safe to call again.
void installFieldAccessibility();

// Tells assistive technologies the cursor's cell took the focus.
void announceCursor(FieldView* view);
// The same for a cursor that moved: with `rowEntered`, the cell is described by its place
// until the cursor moves on; otherwise it has no description.
void announceCursorMove(FieldView* view, bool rowEntered);

// Tells assistive technologies which cells stopped or started showing when the focused
// cursor cell went from `focusedBefore` to `focusedAfter` (none: the view has no focus), as
// screen readers keep what they were told of a cell's states. Call it once the view and its
// cursor are as after.
void announceShowing(FieldView* view, std::optional<Cell> focusedBefore,
                     std::optional<Cell> focusedAfter);

// Tells assistive technologies the names of `cells` changed: one event a cell, or one for
// the whole table when many changed at once.
void announceChangedCells(FieldView* view, const std::vector<Cell>& cells);

// Tells assistive technologies which cells became selected or unselected: one event a cell,
// or one for the whole table when many changed at once.
void announceSelection(FieldView* view, std::optional<Region> before, std::optional<Region> after);

}  // namespace trellin
