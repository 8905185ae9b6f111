// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <functional>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/region.h"

namespace trellin {

class Announcer;
class FieldDocument;
class FieldView;

// The field's commands and where the user is on the field: the current cell (the pointer's,
// or the cell cursor's when that moved last: what X= and Y= show), presses and the cursor's
// moves, the region commands with the desktop's clipboard (Trellin's own record of cells and
// text rows), flips, moves, undo and redo, and what the field's changes and the speech keys say
// through the announcer. The view draws the cursor and reports the pointer; this decides what
// they do. An error of a command propagates to the caller (the window's one error box); the
// field is then as the document left it (see FieldDocument).
// Requires: the document, the view and the announcer outlive this object.
class FieldEditor : public QObject {
    Q_OBJECT
public:
    // `pickedPosition` gives the palette position a left press lays.
    FieldEditor(FieldDocument& document, FieldView& view, Announcer& announcer,
                std::function<int()> pickedPosition, QObject* parent = nullptr);

    Cell currentCell() const { return currentCell_; }
    // The pointer over `cell`, which becomes the current cell.
    void trackPointer(Cell cell);
    // A press on `cell`, which becomes the current cell. Without Shift or Ctrl a press lays
    // one cell; Shift draws a line from the anchor, Ctrl+Shift a filled rectangle, Ctrl a flood
    // fill (see strokes.h). The left button lays the picked material, the right one space.
    void press(Cell cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    // A press on the current cell, or on the cursor's.
    void pressCurrent(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {});
    void pressAtCursor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    Cell cursorCell() const;
    // With `select`, extends the selection from where it started to `cell`; a move that stays
    // (at the field's edge) says so.
    void moveCursor(Cell cell, bool select);
    // The cursor to `cell`, a column or row typed in X= or Y=, which becomes the current cell
    // even where the cursor already was; says where it is and what the cell holds, since the
    // focus stays in the box. Requires: `cell` is a field cell.
    void placeCursor(Cell cell);
    // The field's values, for moves that depend on them.
    const MapGrid& grid() const;

    void undo();
    void redo();
    void selectAll();
    void clearSelection();
    // Copy and Cut put the selected cells on the clipboard in both forms; Cut then lays space
    // there. Paste lays the clipboard's cells from the cursor's cell. Throws LevelError for a
    // clipboard that holds neither form.
    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void flip(Flip flip);
    void move(int dx, int dy);

    // The cursor's row or column as runs of one material; what the field holds.
    void speakRow();
    void speakColumn();
    void speakCensus();

signals:
    void currentCellChanged(Cell cell);
    // Before a press acts on the field.
    void pressing();

private:
    void setCurrentCell(Cell cell);
    // Both forms of the selected cells on the clipboard; says so and tells false with none.
    bool putSelectionOnClipboard();

    FieldDocument& document_;
    FieldView& view_;
    Announcer& announcer_;
    std::function<int()> pickedPosition_;
    Cell currentCell_;
};

}  // namespace trellin
