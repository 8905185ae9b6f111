// SPDX-License-Identifier: MIT
#include "editor/window/swatch.h"

#include <QPainter>

namespace trellin {

Swatch::Swatch(QWidget* parent) : QWidget(parent) {}

void Swatch::setTile(const Tile& tile) {
    const SquareBits bits = squareOfTile(tile);
    QImage image(kCellPixels, kCellPixels, QImage::Format_RGB32);
    // Row by row: setPixel checks the bounds and detaches the image at every pixel.
    for (int y = 0; y < kCellPixels; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kCellPixels; ++x) {
            row[x] = bits.isWhite(x, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    picture_ = image;
    update();
}

void Swatch::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    // Without SmoothPixmapTransform the stretch is nearest-neighbour: crisp blocks.
    painter.drawImage(rect(), picture_);
}

}  // namespace trellin
