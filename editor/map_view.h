#pragma once

#include <QImage>
#include <QWidget>

#include "level/field_picture.h"

namespace trellin {

// The field on screen: shows the field picture once it exists and reports pointer
// movement and button presses to the window, which decides what they do.
class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);

    const FieldPicture& picture() const { return picture_; }

    // The picture as an RGB image; null while it does not exist.
    QImage image() const;

    // See FieldPicture::drawTile and setSquare; each repaints the cell's square.
    void drawTile(Cell cell, const Tile& tile);
    void setSquare(Cell cell, const SquareBits& bits);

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
    void updateSquare(Cell cell, bool existed);

    FieldPicture picture_;
    // Only a left press keeps the pointer: Qt grabs it for any button, but movement outside
    // the field with another button held must not reach the window.
    bool leftHeld_ = false;
};

}  // namespace trellin
