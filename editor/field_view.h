#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

#include "level/geometry.h"

namespace trellin {

class FieldDocument;

// The field on screen: shows the document's picture once it exists, repainting the cells
// the document says changed, and reports pointer movement and button presses to the window,
// which decides what they do. Changes nothing in the document.
// Requires: `document` outlives the view.
class FieldView : public QWidget {
    Q_OBJECT
public:
    explicit FieldView(const FieldDocument& document, QWidget* parent = nullptr);

    // The picture as an RGB image; null while it does not exist.
    QImage image() const;

signals:
    // In the view's own pixels; may lie outside it while the left button is held.
    void pointerMoved(int x, int y);
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The picture's own bytes seen as an image, without a copy.
    QImage view() const;
    void repaintCells(const std::vector<Cell>& cells);

    const FieldDocument& document_;
    bool pictureShown_ = false;
    // Only a left press keeps the pointer: Qt grabs it for any button, but movement outside
    // the field with another button held must not reach the window.
    bool leftHeld_ = false;
};

}  // namespace trellin
