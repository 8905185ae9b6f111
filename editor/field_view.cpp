#include "editor/field_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include "editor/field_document.h"

namespace trellin {

FieldView::FieldView(const FieldDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setMouseTracking(true);
    connect(&document, &FieldDocument::cellsChanged, this, &FieldView::repaintCells);
}

QImage FieldView::view() const {
    const FieldPicture& picture = document_.picture();
    if (!picture.exists()) return {};
    return QImage(picture.pixels(), FieldPicture::kSize, FieldPicture::kSize, FieldPicture::kSize,
                  QImage::Format_Grayscale8);
}

QImage FieldView::image() const { return view().convertToFormat(QImage::Format_RGB32); }

void FieldView::repaintCells(const std::vector<Cell>& cells) {
    // The first drawing makes the whole white picture appear.
    if (!pictureShown_) {
        pictureShown_ = document_.picture().exists();
        if (!pictureShown_) return;
        // From now on every paint covers its whole area, so nothing under the view is
        // painted first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        update();
        return;
    }
    QRect area;
    for (const Cell cell : cells) {
        const Square sq = squareOfCell(cell);
        area |= QRect(sq.left, sq.top, kCellPixels, kCellPixels);
    }
    if (!area.isEmpty()) update(area);
}

void FieldView::paintEvent(QPaintEvent* event) {
    if (!document_.picture().exists()) return;
    QPainter painter(this);
    painter.drawImage(event->rect(), view(), event->rect());
}

void FieldView::mouseMoveEvent(QMouseEvent* event) {
    const int x = qFloor(event->position().x());
    const int y = qFloor(event->position().y());
    if (!leftHeld_ && !rect().contains(x, y)) return;
    emit pointerMoved(x, y);
}

void FieldView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    emit pressed(event->button(), event->modifiers());
}

void FieldView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
}

}  // namespace trellin
