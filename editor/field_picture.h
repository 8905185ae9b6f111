#pragma once

#include <QImage>

#include "level/geometry.h"
#include "level/material.h"

namespace trellin {

// The picture of the field: 320 x 320, black and white. It does not exist until the first
// cell is drawn; then it is created white and keeps every tile drawn into it.
class FieldPicture {
public:
    bool exists() const { return !image_.isNull(); }

    // Null until the first draw.
    const QImage& image() const { return image_; }

    // Copies the top-left 8 x 8 pixels of `swatch` into the cell's square, each pixel as a
    // 2 x 2 block. A square outside the picture draws nothing, but still creates it.
    void drawCell(Cell cell, const QImage& swatch);

private:
    QImage image_;
};

// The 8 x 8 picture of a tile, black and white, as the swatches hold it.
QImage tileImage(const Tile& tile);

}  // namespace trellin
