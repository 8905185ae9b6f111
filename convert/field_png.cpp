#include "convert/field_png.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <array>

#include "editor/field_picture.h"
#include "level/level_error.h"
#include "level/map_file.h"
#include "level/material.h"

namespace trellin {
namespace {

// The swatch each material's cells are drawn from, in palette order.
std::array<QImage, kMaterialCount> swatches() {
    std::array<QImage, kMaterialCount> out;
    for (const Material& m : materials()) {
        out[static_cast<std::size_t>(m.position)] = tileImage(*tileOfCode(m.code));
    }
    return out;
}

const QImage* swatchOfCode(std::int32_t code) {
    static const std::array<QImage, kMaterialCount> kSwatches = swatches();
    for (const Material& m : materials()) {
        if (m.code == code) return &kSwatches[static_cast<std::size_t>(m.position)];
    }
    return nullptr;
}

}  // namespace

std::string fieldPng(std::string_view mapText, int scale) {
    MapGrid grid;
    FieldPicture picture;
    readMapText(mapText, grid, [&](int x, int y) {
        if (const QImage* swatch = swatchOfCode(grid.at(x, y))) picture.drawCell({x, y}, *swatch);
    });

    // Only a map of codes without tiles leaves the editor with no picture; its field shows
    // no tile, which is white here.
    QImage image = picture.exists() ? picture.image()
                                    : QImage(kFieldPixels, kFieldPixels, QImage::Format_RGB32);
    if (!picture.exists()) image.fill(Qt::white);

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
