/*
 * Turns an 8 x 8 tile into a black-and-white picture, keeps it and paints it stretched over the
 * whole widget; while no picture is held, painting leaves the background as it is.
 */
#include "editor/swatch.h"

#include <QPainter>

namespace trellin {

Swatch::Swatch(QWidget* parent) : QWidget(parent) {}

void Swatch::setTile(const Tile& tile) {
    // A new QImage is uninitialised; the loops write all 64 pixels.
    QImage image(8, 8, QImage::Format_RGB32);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            image.setPixel(column, row,
                           tile.isWhite(column, row) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    picture_ = image;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Without SmoothPixmapTransform the stretch is nearest-neighbour: crisp 2 x 2 blocks.
    painter.drawImage(rect(), picture_);
}

}  // namespace trellin
