/*
 * Shows a field picture on screen and turns mouse events into signals. Drawing calls change the
 * picture first, then schedule a repaint of only the touched square, or of the whole widget when
 * that call brought the picture into being. Painting wraps the picture's bytes as an image and
 * copies out the exposed rectangle. Mouse handlers only track the left button and emit.
 */
#include "editor/map_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace trellin {

MapView::MapView(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

QImage MapView::view() const {
    if (!picture_.exists()) return {};
    // One byte per pixel and no row padding, so the stride is the width.
    return QImage(picture_.pixels(), FieldPicture::kSize, FieldPicture::kSize, FieldPicture::kSize,
                  QImage::Format_Grayscale8);
}

QImage MapView::image() const { return view().convertToFormat(QImage::Format_RGB32); }

void MapView::updateSquare(Cell cell, bool existed) {
    // The first draw makes the whole white picture appear.
    if (!existed) {
        update();
        return;
    }
    const Square sq = squareOfCell(cell);
    update(QRect(sq.left, sq.top, kCellPixels, kCellPixels));
}

void MapView::drawTile(Cell cell, const Tile& tile) {
    // Asked before drawing, since the draw itself may create the picture.
    const bool existed = picture_.exists();
    picture_.drawTile(cell, tile);
    updateSquare(cell, existed);
}

void MapView::setSquare(Cell cell, const SquareBits& bits) {
    const bool existed = picture_.exists();
    picture_.setSquare(cell, bits);
    updateSquare(cell, existed);
}

void MapView::paintEvent(QPaintEvent* event) {
    if (!picture_.exists()) return;
    QPainter painter(this);
    painter.drawImage(event->rect(), view(), event->rect());
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    // Floor, not truncation: -0.5 becomes -1, outside the widget, rather than 0.
    const int x = qFloor(event->position().x());
    const int y = qFloor(event->position().y());
    if (!leftHeld_ && !rect().contains(x, y)) return;
    emit pointerMoved(x, y);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    emit pressed(event->button(), event->modifiers());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
}

}  // namespace trellin
