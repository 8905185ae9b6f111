// SPDX-License-Identifier: MIT
#include "editor/field/field_edit_command.h"

#include <algorithm>

#include "editor/field/field_document.h"

namespace trellin {

namespace {

constexpr std::size_t indexOf(Cell c) {
    return static_cast<std::size_t>(cellIndex(c, MapGrid::kSize));
}

}  // namespace

FieldEditCommand::FieldEditCommand(FieldDocument& document, const std::vector<CellChange>& changes,
                                   const QString& text, std::optional<SelectionStep> selection)
    : QUndoCommand(text),
      document_(document),
      selection_(selection ? std::make_unique<const SelectionStep>(*selection) : nullptr) {
    changeOfCell_.reserve(changes.size());
    for (const CellChange& c : changes) {
        changed_.set(indexOf(c.cell));
        changeOfCell_.push_back(changeIndex(
            {c.oldValue, c.newValue, squareIndex(c.oldSquare), squareIndex(c.newSquare)}));
    }
    changes_.shrink_to_fit();
    squares_.shrink_to_fit();
}

std::uint16_t FieldEditCommand::squareIndex(const SquareBits& bits) {
    // A step mostly draws one or two squares over one or two others: the last ones kept
    // are tried first.
    for (std::size_t back = 1; back <= 2 && back <= squares_.size(); ++back) {
        if (squares_[squares_.size() - back] == bits)
            return static_cast<std::uint16_t>(squares_.size() - back);
    }
    const auto found = std::find(squares_.begin(), squares_.end(), bits);
    if (found != squares_.end()) return static_cast<std::uint16_t>(found - squares_.begin());
    squares_.push_back(bits);
    return static_cast<std::uint16_t>(squares_.size() - 1);
}

std::uint16_t FieldEditCommand::changeIndex(const Change& change) {
    // Neighbours mostly did the same, so the last one is tried first.
    if (!changes_.empty() && changes_.back() == change)
        return static_cast<std::uint16_t>(changes_.size() - 1);
    const auto found = std::find(changes_.begin(), changes_.end(), change);
    if (found != changes_.end()) return static_cast<std::uint16_t>(found - changes_.begin());
    changes_.push_back(change);
    return static_cast<std::uint16_t>(changes_.size() - 1);
}

void FieldEditCommand::undo() { apply(false); }

void FieldEditCommand::redo() {
    if (pending_) {
        pending_ = false;
        return;
    }
    apply(true);
}

void FieldEditCommand::apply(bool forward) {
    std::vector<Cell> cells;
    cells.reserve(changeOfCell_.size());
    auto next = changeOfCell_.begin();
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) {
            const Cell cell{x, y};
            if (!changed_.test(indexOf(cell))) continue;
            const Change& c = changes_[*next++];
            document_.grid_.set(x, y, forward ? c.newValue : c.oldValue);
            if (c.oldSquare != c.newSquare) {
                document_.picture_.setSquare(cell, squares_[forward ? c.newSquare : c.oldSquare]);
            }
            cells.push_back(cell);
        }
    }
    document_.announce(cells);
    if (selection_) document_.setSelection(forward ? selection_->after : selection_->before);
}

}  // namespace trellin
