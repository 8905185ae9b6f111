// SPDX-License-Identifier: MIT
#include "editor/field/field_document.h"

#include <QUndoStack>
#include <array>

#include "editor/field/field_edit.h"
#include "editor/field/field_edit_command.h"
#include "editor/field/tools.h"
#include "level/formats/map_format.h"

namespace trellin {
namespace {

// Steps the history keeps; the oldest go beyond it. A step of one cell takes a few hundred
// bytes, one of the whole field a few kilobytes.
constexpr int kHistorySteps = 10'000;

// The square drawTile() draws for the material, made once.
const SquareBits& squareOfMaterial(const Material& material) {
    static const auto squares = [] {
        std::array<SquareBits, kMaterialCount> all;
        for (const Material& m : materials())
            all[static_cast<std::size_t>(m.position)] = squareOfTile(m.tile);
        return all;
    }();
    return squares[static_cast<std::size_t>(material.position)];
}

}  // namespace

FieldDocument::FieldDocument(QObject* parent) : QObject(parent), history_(new QUndoStack(this)) {
    history_->setUndoLimit(kHistorySteps);
    connect(history_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
}

FieldDocument::~FieldDocument() {
    // The steps refer to this document; they go first.
    delete history_;
}

bool FieldDocument::isModified() const { return !history_->isClean(); }

void FieldDocument::press(Cell cell, const Material& material, Tool tool) {
    const std::optional<Stroke> stroke = strokeOf(grid_, tool, cell, anchor_);
    if (!stroke) return;
    FieldEdit edit(grid_, picture_);
    if (stroke->tool == Tool::Lay) {
        // A cell off the grid (a press before any movement, or after dragging far out)
        // changes nothing. A plain press draws even where the value is already there.
        if (!grid_.set(cell.x, cell.y, material.code)) return;
        drawMaterial(edit, cell, material);
    } else {
        layCells(edit, stroke->cells, material);
    }
    record(edit, nameOf(stroke->tool));
    if (inField(cell)) anchor_ = cell;
}

void FieldDocument::loadMap(const std::string& mapText) {
    setSelection(std::nullopt);
    // One step, also when a bad line stops the reading: it holds the cells changed before
    // that line.
    FieldEdit edit(grid_, picture_);
    try {
        parseMap(mapText, grid_, [this, &edit](int x, int y) { redrawCell(edit, {x, y}); });
    } catch (...) {
        record(edit, "Open");
        throw;
    }
    record(edit, "Open");
    markSaved();
}

void FieldDocument::layField(const MapGrid& grid) {
    FieldEdit edit(grid_, picture_);
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            grid_.set(x, y, grid.at(x, y));
            redrawCell(edit, {x, y});
        }
    }
    record(edit, "Lay level code");
}

void FieldDocument::layMap(const MapGrid& grid, const QString& text) {
    FieldEdit edit(grid_, picture_);
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            grid_.set(x, y, grid.at(x, y));
            redrawCell(edit, {x, y});
        }
    }
    record(edit, text);
}

void FieldDocument::markSaved() { history_->setClean(); }

void FieldDocument::select(Cell anchor, Cell end) {
    setSelection(Selection{nearestFieldCell(anchor), nearestFieldCell(end)});
}

void FieldDocument::setSelection(std::optional<Selection> selection) {
    if (selection == selection_) return;
    std::optional<Region> before;
    if (selection_) before = selection_->region();
    selection_ = selection;
    std::optional<Region> after;
    if (selection_) after = selection_->region();
    emit selectionChanged(before, after);
}

std::optional<Block> FieldDocument::selectedBlock() const {
    if (!selection_) return std::nullopt;
    return copyBlock(grid_, selection_->region());
}

void FieldDocument::clearSelected(const QString& text) {
    if (!selection_) return;
    MapGrid target = grid_;
    fillBlock(target, selection_->region(), materialAt(kSpacePosition).code);
    layChangedValues(target, text);
}

void FieldDocument::paste(const Block& block, Cell at) {
    MapGrid target = grid_;
    const std::optional<Region> written = pasteBlock(target, block, at);
    if (!written) return;
    const SelectionStep step{selection_, Selection{written->first, written->last}};
    layChangedValues(target, "Paste", step);
    setSelection(step.after);
}

void FieldDocument::flip(Flip flip) {
    MapGrid target = grid_;
    flipRegion(target, selection_ ? selection_->region() : wholeField(), flip);
    layChangedValues(target,
                     flip == Flip::LeftToRight ? "Flip left to right" : "Flip top to bottom");
}

void FieldDocument::move(int dx, int dy) {
    MapGrid target = grid_;
    if (!selection_) {
        shiftField(target, dx, dy);
        layChangedValues(target, "Shift");
        return;
    }
    if (!moveRegion(target, selection_->region(), dx, dy, materialAt(kSpacePosition).code)) return;
    const Selection moved{{selection_->anchor.x + dx, selection_->anchor.y + dy},
                          {selection_->end.x + dx, selection_->end.y + dy}};
    const SelectionStep step{selection_, moved};
    layChangedValues(target, "Move", step);
    setSelection(moved);
}

void FieldDocument::layChangedValues(const MapGrid& target, const QString& text,
                                     std::optional<SelectionStep> selection) {
    FieldEdit edit(grid_, picture_);
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            const std::int32_t value = target.at(x, y);
            if (grid_.at(x, y) == value) continue;
            grid_.set(x, y, value);
            redrawCell(edit, {x, y});
        }
    }
    record(edit, text, selection);
}

void FieldDocument::layCells(FieldEdit& edit, const std::vector<Cell>& cells,
                             const Material& material) {
    for (const Cell cell : cells) {
        if (grid_.at(cell.x, cell.y) == material.code) continue;
        grid_.set(cell.x, cell.y, material.code);
        drawMaterial(edit, cell, material);
    }
}

void FieldDocument::redrawCell(FieldEdit& edit, Cell cell) {
    if (const Material* material = materialOfCode(grid_.at(cell.x, cell.y))) {
        drawMaterial(edit, cell, *material);
    }
}

void FieldDocument::drawMaterial(FieldEdit& edit, Cell cell, const Material& material) {
    const SquareBits& square = squareOfMaterial(material);
    edit.touch(cell, square);
    picture_.setSquare(cell, square);
    if (material.position == kSpacePosition && !spaceDrawn_) {
        spaceDrawn_ = true;
        emit spaceFirstDrawn();
    }
}

void FieldDocument::record(const FieldEdit& edit, const QString& text,
                           std::optional<SelectionStep> selection) {
    const std::vector<CellChange> changes = edit.changes();
    // A press that changed nothing may still have made the white picture appear.
    if (changes.empty() && picture_.exists() == pictureAnnounced_) return;
    // The first redo() of a pushed step finds its changes made and tells nobody.
    if (!changes.empty()) history_->push(new FieldEditCommand(*this, changes, text, selection));
    std::vector<Cell> cells;
    cells.reserve(changes.size());
    for (const CellChange& change : changes) cells.push_back(change.cell);
    announce(cells);
}

void FieldDocument::announce(const std::vector<Cell>& cells) {
    pictureAnnounced_ = picture_.exists();
    emit cellsChanged(cells);
}

}  // namespace trellin
