/*
 * Replays one history step directly on a grid and a view. The constructor reduces the changes to
 * entries with indexes into a table of distinct squares; apply() then reads either the old or the
 * new side of each entry.
 */
#include "editor/grid_edit_command.h"

#include <algorithm>

#include "editor/map_view.h"

namespace trellin {

GridEditCommand::GridEditCommand(MapGrid& grid, MapView& view,
                                 const std::vector<CellChange>& changes, const QString& text)
    : QUndoCommand(text), grid_(grid), view_(view) {
    entries_.reserve(changes.size());
    for (const CellChange& c : changes) {
        entries_.push_back({static_cast<std::int8_t>(c.cell.x), static_cast<std::int8_t>(c.cell.y),
                            squareIndex(c.oldSquare), squareIndex(c.newSquare), c.oldValue,
                            c.newValue});
    }
    // The table is complete here, and the command may stay in the history for long.
    squares_.shrink_to_fit();
}

std::uint16_t GridEditCommand::squareIndex(const SquareBits& bits) {
    const auto found = std::find(squares_.begin(), squares_.end(), bits);
    // An index stays good when push_back() moves the table, as a pointer would not. It holds up to
    // 65536 distinct squares.
    if (found != squares_.end()) return static_cast<std::uint16_t>(found - squares_.begin());
    squares_.push_back(bits);
    return static_cast<std::uint16_t>(squares_.size() - 1);
}

void GridEditCommand::undo() { apply(false); }

void GridEditCommand::redo() {
    // Pushing onto a QUndoStack calls redo() immediately; only later calls have something to
    // restore.
    if (pending_) {
        pending_ = false;
        return;
    }
    apply(true);
}

void GridEditCommand::apply(bool forward) {
    for (const Entry& e : entries_) {
        const Cell cell{e.x, e.y};
        grid_.set(cell.x, cell.y, forward ? e.newValue : e.oldValue);
        // An entry with squares 0 and 1 writes squares_[0] on undo and squares_[1] on redo; equal
        // indexes leave the view alone.
        if (e.oldSquare != e.newSquare) {
            view_.setSquare(cell, squares_[forward ? e.newSquare : e.oldSquare]);
        }
    }
}

}  // namespace trellin
