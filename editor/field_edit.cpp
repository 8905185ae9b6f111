/*
 * Finds what one step changed by setting an earlier state against the present one. The constructor
 * copies the whole grid, touch() copies single squares just before they are drawn over, and
 * changes() compares both with the live grid and picture, which are held by reference and must
 * outlive this object.
 */
#include "editor/field_edit.h"

namespace trellin {

FieldEdit::FieldEdit(const MapGrid& grid, const FieldPicture& picture)
    : grid_(grid), picture_(picture), before_(grid) {}

void FieldEdit::touch(Cell cell) {
    // The first copy wins: a second touch may follow drawing and would keep the new square as the
    // old. The bounds test also guards index(), which gives -1 for x = 0, y = 1.
    if (!MapGrid::contains(cell.x, cell.y) || touched_[index(cell)]) return;
    touched_[index(cell)] = true;
    squares_.emplace_back(cell, picture_.square(cell));
}

std::vector<CellChange> FieldEdit::changes() const {
    // Points into squares_, which nothing extends during this call; null marks an untouched cell.
    std::array<const SquareBits*, MapGrid::kSize * MapGrid::kSize> oldSquares{};
    for (const auto& [cell, bits] : squares_) oldSquares[index(cell)] = &bits;
    std::vector<CellChange> changes;
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) {
            const Cell cell{x, y};
            CellChange change{cell, before_.at(x, y), grid_.at(x, y), {}, {}};
            if (const SquareBits* old = oldSquares[index(cell)]) {
                change.oldSquare = *old;
                change.newSquare = picture_.square(cell);
            } else if (change.oldValue == change.newValue) {
                continue;
            }  // else untouched: its square did not change, and two equal squares are never
               // written
            if (change.oldValue != change.newValue || change.oldSquare != change.newSquare) {
                changes.push_back(change);
            }
        }
    }
    return changes;
}

}  // namespace trellin
