// SPDX-License-Identifier: MIT
#pragma once

#include <QUndoCommand>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/region.h"
#include "level/picture/field_picture.h"

namespace trellin {

class FieldDocument;

// One cell that a step of the field's history changed: its value and the tile its square of
// the field picture shows, before and after.
struct CellChange {
    Cell cell;
    std::int32_t oldValue = 0;
    std::int32_t newValue = 0;
    FieldPicture::TileIndex oldTile = FieldPicture::kBlank;
    FieldPicture::TileIndex newTile = FieldPicture::kBlank;
};

// One step of the field's history, pushed once its changes have been made: the first
// redo() leaves them as they are; undo() and later redo() put back the values and the
// squares' tiles, pixel for pixel, through the document, which tells its views. A square is
// written only where its tile changed, so a step that changed values alone never creates the
// picture. A step given a SelectionStep also puts back the selection. Throws nothing but
// std::bad_alloc.
// Requires: `document` outlives the command.
// Requires: `changes` lists each cell of the grid at most once, in grid order (as
// FieldEdit::changes() does).
class FieldEditCommand : public QUndoCommand {
public:
    FieldEditCommand(FieldDocument& document, const std::vector<CellChange>& changes,
                     const QString& text, std::optional<SelectionStep> selection = {});

    void undo() override;
    void redo() override;

    // What the step did, in words ("line of 6 бетон, columns 3 to 7, row 19, 5 cells"): what
    // undo and redo tell a listener.
    void setSpoken(const QString& words) { spoken_ = words; }
    const QString& spoken() const { return spoken_; }

private:
    // What the step did to one cell.
    struct Change {
        std::int32_t oldValue;
        std::int32_t newValue;
        FieldPicture::TileIndex oldTile;
        FieldPicture::TileIndex newTile;
        friend bool operator==(const Change&, const Change&) = default;
    };
    // Changed cells next to each other in grid order that changed alike, as one: a fill or a
    // cleared field is a few runs, not 400 changes.
    struct Run {
        Change change;
        std::uint16_t cells;
    };
    void apply(bool forward);

    FieldDocument& document_;
    std::bitset<MapGrid::kSize * MapGrid::kSize> changed_;  // by grid index
    std::vector<Run> runs_;                                 // the changed cells, in grid order
    std::size_t changedCells_ = 0;
    // Only pastes and moves carry one: a pointer keeps every other step small.
    std::unique_ptr<const SelectionStep> selection_;
    bool pending_ = true;
    QString spoken_;  // the first redo() finds its changes made
};

}  // namespace trellin
