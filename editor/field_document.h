// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "level/field_picture.h"
#include "level/geometry.h"
#include "level/map_grid.h"
#include "level/material.h"

class QUndoStack;

namespace trellin {

class FieldEdit;

// The field being edited: the MapGrid, its picture, the history of its changes and the
// anchor that Shift presses start from. Every change is one step of the history, and once a
// step is made (or undone or redone) cellsChanged() names the cells whose value or square it
// changed, so views repaint just those. The history's clean state is the saved state.
// Nothing here shows anything or asks the user.
class FieldDocument : public QObject {
    Q_OBJECT
public:
    explicit FieldDocument(QObject* parent = nullptr);
    ~FieldDocument() override;

    const MapGrid& grid() const { return grid_; }
    const FieldPicture& picture() const { return picture_; }
    QUndoStack* history() const { return history_; }
    // The field cell that Shift and Ctrl+Shift presses start from, once there is one.
    std::optional<Cell> anchor() const { return anchor_; }
    // Whether the field differs from what was last opened or saved (or from the start).
    bool isModified() const;

    // A press at `cell` laying `material`: without Shift or Ctrl one cell, Shift a line from
    // the anchor, Ctrl+Shift a filled rectangle, Ctrl a flood fill (see strokes.h). A cell off
    // the grid changes nothing. A press on a field cell makes it the anchor.
    void press(Cell cell, const Material& material, bool shift, bool control);

    // Open's reading: the cells of `mapText` onto the field, each redrawn as it is read, as one
    // step that becomes the saved state. Throws LevelError for a line that is not a number,
    // after keeping the cells before it as one step that is not marked saved.
    void loadMap(const std::string& mapText);

    // Lays the field cells (columns and rows 1 to 20) of `grid` as one step.
    void layField(const MapGrid& grid);
    // Lays every cell a map file holds (columns and rows 1 to 21) of `grid` as one step,
    // named `text`; a cell whose value has no tile keeps its square.
    void layMap(const MapGrid& grid, const QString& text);

    // The field as it is now is the saved state.
    void markSaved();

signals:
    // Also sent, with no cells, when a press that changed nothing made the picture appear.
    void cellsChanged(const std::vector<Cell>& cells);
    // Space's tile was drawn for the first time.
    void spaceFirstDrawn();
    void modifiedChanged(bool modified);

private:
    friend class FieldEditCommand;

    // Lays `material` on every cell of `cells` that holds another value.
    void layCells(FieldEdit& edit, const std::vector<Cell>& cells, const Material& material);
    // Draws the tile of the value `cell` now holds, if it has one; a value without a tile
    // leaves the square as it was.
    void redrawCell(FieldEdit& edit, Cell cell);
    // Draws the material's tile into the cell's square, touching it in `edit` first.
    void drawMaterial(FieldEdit& edit, Cell cell, const Material& material);
    // Pushes the edit's changes as one step of the history, if it changed anything, and
    // tells the views.
    void record(const FieldEdit& edit, const QString& text);
    void announce(const std::vector<Cell>& cells);

    MapGrid grid_;
    FieldPicture picture_;
    QUndoStack* history_;
    std::optional<Cell> anchor_;
    bool spaceDrawn_ = false;
    bool pictureAnnounced_ = false;
};

}  // namespace trellin
