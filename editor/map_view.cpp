#include "editor/map_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace trellin {

MapView::MapView(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void MapView::drawCell(Cell cell, const QImage& swatch) {
    picture_.drawCell(cell, swatch);
    update();
}

void MapView::paintEvent(QPaintEvent*) {
    if (!picture_.exists()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.image());
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const int x = qFloor(event->position().x());
    const int y = qFloor(event->position().y());
    if (!leftHeld_ && !rect().contains(x, y)) return;
    emit pointerMoved(x, y);
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    emit pressed(event->button());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
}

}  // namespace trellin
