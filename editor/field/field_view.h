// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/region.h"

namespace trellin {

class FieldDocument;

// A cell framed over the field, and how: a fault solid, a question dashed; the frames of the
// finding the user is on are thicker.
struct FieldMark {
    Cell cell;
    bool fault = true;
    bool chosen = false;
    friend bool operator==(const FieldMark&, const FieldMark&) = default;
};

// What a play-test draws over the picture: the player's cell, the boxes taken, the holes
// open and, once out, the rescue ladders' cells. Empty, nothing is drawn.
struct PlayOverlay {
    std::optional<Cell> player;
    std::vector<Cell> taken;
    std::vector<Cell> holes;
    std::vector<Cell> ladders;
    friend bool operator==(const PlayOverlay&, const PlayOverlay&) = default;
};

// The field on screen: shows the document's picture once it exists, repainting the cells
// the document says changed, and reports pointer movement and button presses to the window
// as field cells, which it alone reckons from pixels; the window decides what they do. It
// also keeps the cell cursor, which the keys move and act at (their commands are in the
// command table) and which is drawn while the view has the keyboard focus; the view takes the
// focus from Tab and Shift+Tab only. It draws the document's selection, and makes it from a
// drag with the middle button and from extendSelection(). The cursor and the selection are
// drawn over the empty frame as well as over the picture, and so are
// the cells marked by setMarks() and a play-test's overlay (setPlayOverlay()). Changes nothing else
// in the document. Requires: `document` outlives the view.
class FieldView : public QWidget {
    Q_OBJECT
public:
    explicit FieldView(FieldDocument& document, QWidget* parent = nullptr);

    // The picture as an RGB image; null while it does not exist.
    QImage image() const;

    const FieldDocument& document() const { return document_; }
    // The field cell under the view's pixel, the view's one way from pixels to cells;
    // outside the view it counts on as cellOfPoint() does.
    Cell cellAt(QPoint pixel) const;
    // The view's pixels a field cell covers: cellAt()'s other way.
    QRect cellRect(Cell cell) const;
    // The field cell the keys act at; (1, 1) at start.
    Cell cursorCell() const { return cursor_; }
    // Moves the cursor to a field cell, which becomes the current cell (cursorMoved()); a
    // cell off the field leaves it where it is.
    void setCursorCell(Cell cell);
    // Moves the cursor to `target` as setCursorCell() does, and selects from the cell the
    // selection started on to it: going on from where the last such move ended, the selection
    // keeps its start; anywhere else a new one starts at the cursor.
    void extendSelection(Cell target);
    // Frames the marks' cells over the picture (off-field cells are left out), in place of the
    // marks before; none, the field looks as it would without marks.
    void setMarks(std::vector<FieldMark> marks);
    const std::vector<FieldMark>& marks() const { return marks_; }
    // The marks' cells, in their order.
    std::vector<Cell> markedCells() const;
    // Draws `overlay` over the picture in place of the one before; an empty one leaves the
    // field as it looks without play.
    void setPlayOverlay(PlayOverlay overlay);
    const PlayOverlay& playOverlay() const { return overlay_; }

signals:
    // The cell under the pointer; may lie off the field while the view's left press holds the
    // pointer outside it.
    void pointerMoved(Cell cell);
    // A press on the cell under the pointer, reckoned from the press's own position; for a
    // press outside the view (while a button held keeps the pointer), the cell of the last
    // move the view followed.
    void pressed(Cell cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void cursorMoved();
    // A screen reader's press action on the cursor's cell, as a press of `button` there.
    void cursorPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The picture's own bytes seen as an image, without a copy.
    QImage view() const;
    void repaintCells(const std::vector<Cell>& cells);
    // The view pixel under the pointer of an event sent to a widget whose top-left corner is
    // `receiverOrigin` in the view: the floor of its exact logical position.
    QPoint pixelOf(const QMouseEvent& event, QPoint receiverOrigin) const;
    void movePointer(QPoint pixel);
    void press(const QMouseEvent& event, QPoint pixel);
    void release(const QMouseEvent& event, QPoint pixel);
    // Moves the cursor without making its cell the current one; tells whether it moved.
    bool placeCursor(Cell cell);
    void paintCursor(QPainter& painter) const;
    void paintSelection(QPainter& painter) const;
    void paintMarks(QPainter& painter) const;
    void paintPlay(QPainter& painter) const;
    void repaintSelection(std::optional<Region> before, std::optional<Region> after);
    // The middle button's drag, at `pixel`, selects from the cell it started on.
    void dragSelection(QPoint pixel);

    FieldDocument& document_;
    bool pictureShown_ = false;
    // Only a left press keeps the pointer: Qt grabs it for any button, but movement outside
    // the field with another button held must not reach the window.
    bool leftHeld_ = false;
    // The cell of the last move followed or press over the view: what a press acts on.
    Cell pointerCell_;
    Cell cursor_{1, 1};
    std::vector<FieldMark> marks_;
    PlayOverlay overlay_;
    // While the middle button is held: the cell it was pressed on, and the selection then.
    std::optional<Cell> dragStart_;
    std::optional<Selection> selectionBeforeDrag_;
};

}  // namespace trellin
