/*
 * Draws 8 x 8 swatches at double size into one lazily created image, and turns tiles into such
 * swatches. drawCell() first gathers the source pixels in a small block, then stretches that into
 * the cell's square.
 */
#include "editor/field_picture.h"

namespace trellin {

void FieldPicture::drawCell(Cell cell, const QImage& swatch) {
    if (image_.isNull()) {
        image_ = QImage(kFieldPixels, kFieldPixels, QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
    const Square sq = squareOfCell(cell);
    // Right and bottom are exclusive ends: a square ending exactly at kFieldPixels is still drawn.
    if (sq.left < 0 || sq.top < 0 || sq.right > kFieldPixels || sq.bottom > kFieldPixels) return;

    // Copied pixel by pixel rather than painted, so that the 2x stretch is exact. A swatch
    // smaller than 8 x 8 counts as white where it has no pixels.
    constexpr int kTile = kCellPixels / 2;
    QRgb block[kTile][kTile];
    // Makes each pixel a QRgb, as the cast below needs. A null swatch stays null with height 0, so
    // the block becomes all white.
    const QImage source = swatch.convertToFormat(QImage::Format_RGB32);
    for (int sy = 0; sy < kTile; ++sy) {
        const auto* src = sy < source.height()
                              ? reinterpret_cast<const QRgb*>(source.constScanLine(sy))
                              : nullptr;
        for (int sx = 0; sx < kTile; ++sx) {
            block[sy][sx] = src != nullptr && sx < source.width() ? src[sx] : qRgb(255, 255, 255);
        }
    }
    // bits() detaches the image from copies that share its pixels, so those keep the old picture.
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int dy = 0; dy < kCellPixels; ++dy) {
        // The stride counts bytes, so it is applied before the cast; sq.left counts pixels, so
        // after it.
        auto* line = reinterpret_cast<QRgb*>(bits + (sq.top + dy) * stride) + sq.left;
        // Halving maps columns 0 and 1 to source column 0, and 14 and 15 to 7.
        for (int dx = 0; dx < kCellPixels; ++dx) line[dx] = block[dy / 2][dx / 2];
    }
}

QImage tileImage(const Tile& tile) {
    QImage image(8, 8, QImage::Format_RGB32);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            image.setPixel(column, row,
                           tile.isWhite(column, row) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return image;
}

}  // namespace trellin
