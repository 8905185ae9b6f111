#include "convert/field_png.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include "level/field_picture.h"
#include "level/level_error.h"
#include "level/map_format.h"

namespace trellin {

std::string fieldPng(std::string_view mapText, int scale) {
    MapGrid grid;
    FieldPicture picture;
    parseMap(mapText, grid, [&](int x, int y) { picture.drawCode({x, y}, grid.at(x, y)); });

    // Only a map of codes without tiles leaves the editor with no picture; its field shows
    // no tile, which is white here.
    QImage image(kFieldPixels, kFieldPixels, QImage::Format_Grayscale8);
    image.fill(255);
    if (picture.exists()) {
        image = QImage(picture.pixels(), kFieldPixels, kFieldPixels, kFieldPixels,
                       QImage::Format_Grayscale8)
                    .copy();
    }
    // The picture holds pure black and white, so one bit per pixel loses nothing.
    image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    if (scale != 1) {
        image = image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    }

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) throw LevelError("Cannot make the PNG picture");
    return png.toStdString();
}

}  // namespace trellin
