#include "editor/swatch.h"

#include <QPainter>

namespace trellin {

Swatch::Swatch(QWidget* parent) : QWidget(parent) {}

void Swatch::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

const QImage& Swatch::pictureForDrawing() {
    if (picture_.isNull()) {
        QImage blank(size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        setPicture(blank);
    }
    return picture_;
}

void Swatch::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Without SmoothPixmapTransform the stretch is nearest-neighbour: crisp 2 x 2 blocks.
    painter.drawImage(rect(), picture_);
}

}  // namespace trellin
