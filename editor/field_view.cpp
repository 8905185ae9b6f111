#include "editor/field_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

#include "editor/field_document.h"

namespace trellin {

FieldView::FieldView(const FieldDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setMouseTracking(true);
    connect(&document, &FieldDocument::cellsChanged, this, &FieldView::repaintCells);
    // Qt picks the widget under the pointer by its rounded position, so at a scale factor
    // above 1 the field's last device pixels reach the widget beside it.
    if (parent != nullptr) {
        parent->setMouseTracking(true);
        parent->installEventFilter(this);
    }
}

bool FieldView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parentWidget()) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            break;
        default:
            return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pixel = pixelOf(*mouse, -pos());
    // A press held since the field's edge keeps its moves and its release.
    if (!leftHeld_ && !rect().contains(pixel)) return false;
    switch (event->type()) {
        case QEvent::MouseMove:
            movePointer(pixel);
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(mouse);
            break;
        default:
            mousePressEvent(mouse);
            break;
    }
    return true;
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
        if (pictureShown_) update();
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

QPoint FieldView::pixelOf(const QMouseEvent& event, QPoint receiverOrigin) const {
    // Qt hands a widget its position rounded from the window's, which at a scale factor
    // above 1 can be the neighbouring pixel; the window's own position keeps the fraction.
    // (Events Qt makes up itself carry whole numbers there, and lose nothing.)
    QPointF exact = event.position();
    const QPointF scene = event.scenePosition();
    const QPointF fraction = scene - QPointF(scene.toPoint());
    if (exact.x() == std::floor(exact.x())) exact.rx() += fraction.x();
    if (exact.y() == std::floor(exact.y())) exact.ry() += fraction.y();
    return QPoint(qFloor(exact.x()), qFloor(exact.y())) + receiverOrigin;
}

void FieldView::mouseMoveEvent(QMouseEvent* event) { movePointer(pixelOf(*event, {})); }

void FieldView::movePointer(QPoint pixel) {
    if (!leftHeld_ && !rect().contains(pixel)) return;
    emit pointerMoved(pixel.x(), pixel.y());
}

void FieldView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    emit pressed(event->button(), event->modifiers());
}

void FieldView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
}

}  // namespace trellin
