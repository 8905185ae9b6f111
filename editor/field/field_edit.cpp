// SPDX-License-Identifier: MIT
#include "editor/field/field_edit.h"

#include "level/grid/geometry.h"

namespace trellin {

FieldEdit::FieldEdit(const MapGrid& grid, const FieldPicture& picture)
    : grid_(grid), picture_(picture), before_(grid) {
    // Whole-field steps touch every field cell: one allocation rather than a growing one.
    touches_.reserve(std::size_t{MapGrid::kField} * MapGrid::kField);
}

void FieldEdit::touch(Cell cell, FieldPicture::TileIndex drawn) {
    if (!MapGrid::contains(cell.x, cell.y)) return;
    std::uint16_t& place = touched_[index(cell)];
    if (place != 0) {
        touches_[place - 1u].drawn = drawn;
        return;
    }
    // Only the square before is read: the one drawn is known.
    touches_.push_back({picture_.tileAt(cell), drawn});
    place = static_cast<std::uint16_t>(touches_.size());
}

std::vector<CellChange> FieldEdit::changes() const {
    std::vector<CellChange> changes;
    changes.reserve(touches_.size());
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) {
            const Cell cell{x, y};
            CellChange change{cell, before_.at(x, y), grid_.at(x, y), FieldPicture::kBlank,
                              FieldPicture::kBlank};
            if (const std::uint16_t place = touched_[index(cell)]; place != 0) {
                const Touch& touch = touches_[place - 1u];
                change.oldTile = touch.before;
                // A square outside the picture stays blank whatever is drawn.
                change.newTile = inField(cell) ? touch.drawn : touch.before;
            } else if (change.oldValue == change.newValue) {
                continue;
            }  // else untouched: its square did not change, and two equal tiles are never
               // written
            if (change.oldValue != change.newValue || change.oldTile != change.newTile) {
                changes.push_back(change);
            }
        }
    }
    return changes;
}

}  // namespace trellin
