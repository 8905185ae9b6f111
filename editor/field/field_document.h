// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "editor/field/tools.h"
#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"
#include "level/grid/region.h"
#include "level/picture/field_picture.h"

class QUndoStack;

namespace trellin {

class FieldEdit;

// The selection in words: "3 by 2 selected, columns 2 to 4, rows 5 to 6", "all selected",
// or "selection cleared" for none.
QString selectionWords(std::optional<Region> region);

// The field being edited: the MapGrid, its picture, the history of its changes and the
// anchor that Shift presses start from, and the selection the region commands act on. Every change
// is one step of the history, and once a step is made (or undone or redone) cellsChanged() names
// the cells whose value or square it changed, so views repaint just those. The history's clean
// state is the saved state. The selection stays through every change but Open; the steps that move
// it with the cells (paste, move) put it back when undone and redone. Nothing here shows anything
// or asks the user.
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
    std::optional<Selection> selection() const { return selection_; }

    // A press at `cell` laying `material` with `tool`, lines and rectangles from the anchor
    // (see tools.h). A cell off the grid changes nothing. A press on a field cell makes it
    // the anchor.
    void press(Cell cell, const Material& material, Tool tool);

    // Open's reading: the cells of `mapText` onto the field, each redrawn as it is read, as one
    // step that becomes the saved state. Throws LevelError for a line that is not a number,
    // after keeping the cells before it as one step that is not marked saved.
    void loadMap(const std::string& mapText);
    // How many cells the last loadMap() changed, also when it threw; 0 before the first.
    std::size_t lastLoadedCells() const { return lastLoadedCells_; }

    // Lays the field cells (columns and rows 1 to 20) of `grid` as one step.
    void layField(const MapGrid& grid);
    // Lays every cell a map file holds (columns and rows 1 to 21) of `grid` as one step,
    // named `text`; a cell whose value has no tile keeps its square.
    void layMap(const MapGrid& grid, const QString& text);

    // The field as it is now is the saved state.
    void markSaved();

    // The history's undo and redo, each telling what it undoes or redoes (said()) before the
    // selection it puts back.
    void undo();
    void redo();

    // Selects the field cells between `anchor` and `end` (each brought onto the field).
    void select(Cell anchor, Cell end);
    void setSelection(std::optional<Selection> selection);

    // The region commands, each one step when it changes a value. Each writes field cells
    // only, and a value without a tile keeps the square that was there.
    // The selected cells' values; nothing without a selection.
    std::optional<Block> selectedBlock() const;
    // Cut's step: lays space in the selected cells; nothing without a selection.
    void cutSelected();
    // Writes `block` with its top-left value at `at`, cut off at the field's edges (its
    // sentence says how many columns and rows were left out), and selects the cells written.
    // Nothing when `at` is not a field cell.
    void paste(const Block& block, Cell at);
    // Flips the selected cells, or the whole field without a selection.
    void flip(Flip flip);
    // Moves the selected cells one cell (dx, dy), leaving space, and the selection with them;
    // nothing where that would leave the field. Without a selection, shifts the whole field,
    // what leaves one edge coming back at the other.
    void move(int dx, int dy);

signals:
    // Also sent, with no cells, when a press that changed nothing made the picture appear.
    void cellsChanged(const std::vector<Cell>& cells);
    void selectionChanged(std::optional<Region> before, std::optional<Region> after);
    // Space's tile was drawn for the first time.
    void spaceFirstDrawn();
    void modifiedChanged(bool modified);
    // What a step, undo or redo just did, in one short sentence for a listener; also for a
    // step that changed nothing ("nothing changed: ..."). Open says nothing here.
    void said(const QString& sentence);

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
    // `words` says what the step did; "%n" in it becomes the number of cells it changed.
    void record(const FieldEdit& edit, const QString& text, const QString& words,
                std::optional<SelectionStep> selection = {});
    // Lays the field values of `target` that differ from the grid's, as one step.
    void layChangedValues(const MapGrid& target, const QString& text, const QString& words,
                          std::optional<SelectionStep> selection = {});
    // Tells the views which cells changed (cellsChanged), and whether the picture exists now.
    void tellCellsChanged(const std::vector<Cell>& cells);

    MapGrid grid_;
    // With screen pixels: the view shows them as they are.
    FieldPicture picture_{true};
    QUndoStack* history_;
    std::optional<Cell> anchor_;
    std::optional<Selection> selection_;
    bool spaceDrawn_ = false;
    bool pictureTold_ = false;
    std::size_t lastLoadedCells_ = 0;
};

}  // namespace trellin
