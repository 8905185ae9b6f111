// SPDX-License-Identifier: MIT
#include "editor/field/field_edit_command.h"

#include "editor/field/field_document.h"

namespace trellin {

namespace {

// Replays one recorded step of the field's history in either direction. The constructor keeps the
// changed cells as bits by grid index and their values and tiles as a list without positions, so
// the nth set bit belongs to the nth change. apply() depends on that pairing as it writes to the
// document, then reports the cells and finally restores the selection.
constexpr std::size_t indexOf(Cell c) {
    return static_cast<std::size_t>(cellIndex(c, MapGrid::kSize));
}

}  // namespace

FieldEditCommand::FieldEditCommand(FieldDocument& document, const std::vector<CellChange>& changes,
                                   const QString& text, std::optional<SelectionStep> selection)
    : QUndoCommand(text),
      document_(document),
      selection_(selection ? std::make_unique<const SelectionStep>(*selection) : nullptr) {
    changes_.reserve(changes.size());
    for (const CellChange& c : changes) {
        // A cell listed twice would set one bit but add two changes, shifting every later change
        // onto the wrong cell.
        changed_.set(indexOf(c.cell));
        changes_.push_back({c.oldValue, c.newValue, c.oldTile, c.newTile});
    }
}

void FieldEditCommand::undo() { apply(false); }

void FieldEditCommand::redo() {
    // QUndoStack calls redo() as soon as a command is pushed, when the grid and picture already
    // hold the new state.
    if (pending_) {
        pending_ = false;
        return;
    }
    apply(true);
}

void FieldEditCommand::apply(bool forward) {
    std::vector<Cell> cells;
    cells.reserve(changes_.size());
    auto next = changes_.begin();
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) {
            const Cell cell{x, y};
            if (!changed_.test(indexOf(cell))) continue;
            const Change& c = *next++;
            document_.grid_.set(x, y, forward ? c.newValue : c.oldValue);
            if (c.oldTile != c.newTile) {
                document_.picture_.setTile(cell, forward ? c.newTile : c.oldTile);
            }
            cells.push_back(cell);
        }
    }
    document_.tellCellsChanged(cells);
    if (selection_) document_.setSelection(forward ? selection_->after : selection_->before);
}

}  // namespace trellin
