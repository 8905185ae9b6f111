// SPDX-License-Identifier: MIT
#include "editor/field/field_edit_command.h"

#include <algorithm>
#include <array>
#include <bit>

#include "editor/field/field_document.h"

namespace trellin {

namespace {

constexpr std::size_t indexOf(Cell c) {
    return static_cast<std::size_t>(cellIndex(c, MapGrid::kSize));
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Open addressing from `hash` over `table` (a power of two long), each slot 1 + an index or
// 0 when free: the slot of the entry `same` accepts, or the free one where it goes.
template <typename Same>
std::uint16_t& slotOf(std::vector<std::uint16_t>& table, std::uint64_t hash, Same same) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
        if (table[i] == 0 || same(table[i] - 1u)) return table[i];
    }
}

}  // namespace

FieldEditCommand::FieldEditCommand(FieldDocument& document, const std::vector<CellChange>& changes,
                                   const QString& text, std::optional<SelectionStep> selection)
    : QUndoCommand(text),
      document_(document),
      selection_(selection ? std::make_unique<const SelectionStep>(*selection) : nullptr) {
    // A whole-field step looks up 800 squares and 400 changes: a table each, at most half
    // full, rather than comparing with every one kept.
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 4 * changes.size()));
    Lookup lookup{std::vector<std::uint16_t>(size), std::vector<std::uint16_t>(size)};
    changeOfCell_.reserve(changes.size());
    // Cells with the same values before and after mostly did the same: for each pair of values
    // (by its hash, in one of kRecent places) the last cell that had it is tried first, and
    // its change taken when its squares are the same too.
    constexpr int kRecentBits = 6;
    struct Recent {
        const CellChange* cell = nullptr;
        std::uint16_t change = 0;
    };
    std::array<Recent, std::size_t{1} << kRecentBits> recent{};
    const auto sameAs = [](const CellChange& c, const CellChange* other) {
        return other != nullptr && c.oldValue == other->oldValue && c.newValue == other->newValue &&
               c.oldSquare == other->oldSquare && c.newSquare == other->newSquare;
    };
    // The cell before is tried first: neighbours mostly did the same.
    Recent last;
    for (const CellChange& c : changes) {
        changed_.set(indexOf(c.cell));
        if (sameAs(c, last.cell)) {
            changeOfCell_.push_back(last.change);
            continue;
        }
        const std::uint64_t values =
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.oldValue)) << 32 |
            static_cast<std::uint32_t>(c.newValue);
        Recent& place = recent[static_cast<std::size_t>(mix(values * 0x9e3779b97f4a7c15ull) >>
                                                        (64 - kRecentBits))];
        if (sameAs(c, place.cell)) {
            changeOfCell_.push_back(place.change);
            last = {&c, place.change};
            continue;
        }
        const std::uint16_t oldSquare = squareIndex(lookup, c.oldSquare);
        const std::uint16_t newSquare = squareIndex(lookup, c.newSquare);
        const std::uint16_t change =
            changeIndex(lookup, {c.oldValue, c.newValue, oldSquare, newSquare});
        changeOfCell_.push_back(change);
        place = {&c, change};
        last = place;
    }
    changes_.shrink_to_fit();
    squares_.shrink_to_fit();
}

std::uint16_t FieldEditCommand::squareIndex(Lookup& lookup, const SquareBits& bits) {
    std::uint16_t& slot = slotOf(lookup.squares, hashOf(bits),
                                 [&](std::size_t index) { return squares_[index] == bits; });
    if (slot == 0) {
        squares_.push_back(bits);
        slot = static_cast<std::uint16_t>(squares_.size());
    }
    return static_cast<std::uint16_t>(slot - 1u);
}

std::uint16_t FieldEditCommand::changeIndex(Lookup& lookup, const Change& change) {
    const std::uint64_t values =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(change.oldValue)) << 32 |
        static_cast<std::uint32_t>(change.newValue);
    const std::uint64_t hash =
        mix(values ^ mix(std::uint64_t{change.oldSquare} << 16 | change.newSquare));
    std::uint16_t& slot =
        slotOf(lookup.changes, hash, [&](std::size_t index) { return changes_[index] == change; });
    if (slot == 0) {
        changes_.push_back(change);
        slot = static_cast<std::uint16_t>(changes_.size());
    }
    return static_cast<std::uint16_t>(slot - 1u);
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
