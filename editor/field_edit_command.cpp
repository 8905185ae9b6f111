/*
 * Packs changed cells into small entries that refer to a shared table of squares, and replays them
 * in either direction. undo() and redo() both go through apply(), which writes the document's grid
 * and picture and then announces the cells.
 */
#include "editor/field_edit_command.h"

#include <algorithm>

#include "editor/field_document.h"

namespace trellin {

FieldEditCommand::FieldEditCommand(FieldDocument& document, const std::vector<CellChange>& changes,
                                   const QString& text)
    : QUndoCommand(text), document_(document) {
    entries_.reserve(changes.size());
    for (const CellChange& c : changes) {
        // Coordinates must fit in 8 bits, so at most 127; the values follow the order of Entry's
        // fields.
        entries_.push_back({static_cast<std::int8_t>(c.cell.x), static_cast<std::int8_t>(c.cell.y),
                            squareIndex(c.oldSquare), squareIndex(c.newSquare), c.oldValue,
                            c.newValue});
    }
    squares_.shrink_to_fit();
}

std::uint16_t FieldEditCommand::squareIndex(const SquareBits& bits) {
    // Old and new squares share one table, so equal indexes mean equal squares, which apply()
    // relies on. Squares A, B, A get 0, 1, 0.
    const auto found = std::find(squares_.begin(), squares_.end(), bits);
    if (found != squares_.end()) return static_cast<std::uint16_t>(found - squares_.begin());
    squares_.push_back(bits);
    return static_cast<std::uint16_t>(squares_.size() - 1);
}

void FieldEditCommand::undo() { apply(false); }

void FieldEditCommand::redo() {
    // QUndoStack::push() calls redo() at once, when the step is already on the field.
    if (pending_) {
        pending_ = false;
        return;
    }
    apply(true);
}

void FieldEditCommand::apply(bool forward) {
    std::vector<Cell> cells;
    cells.reserve(entries_.size());
    for (const Entry& e : entries_) {
        const Cell cell{e.x, e.y};
        document_.grid_.set(cell.x, cell.y, forward ? e.newValue : e.oldValue);
        if (e.oldSquare != e.newSquare) {
            document_.picture_.setSquare(cell, squares_[forward ? e.newSquare : e.oldSquare]);
        }
        cells.push_back(cell);
    }
    // Announced after the loop, so listeners find the whole step in place.
    document_.announce(cells);
}

}  // namespace trellin
