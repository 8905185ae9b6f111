// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "level/grid/map_grid.h"
#include "level/picture/field_picture.h"

namespace trellin {

// The field as the editor shows it right after opening a map on a fresh start, as a PNG.

// How big: each pixel `scale` x `scale` (1 to 8), or with `fit` (16 to 2560, 0 for none)
// the level's thumbnail in fit x fit, as thumbnailPicture() makes it (framed).
struct PictureSize {
    int scale = 1;
    int fit = 0;
};

// Reads `mapText` into `grid` (fresh) as the editor's Open does, drawing each cell with a
// tile as it is read: the picture the editor shows. Throws LevelError when the map does not
// read; `grid` then holds the cells read so far.
FieldPicture readFieldPicture(std::string_view mapText, MapGrid& grid);

// Reads `mapText` into a fresh grid as the editor's Open does, drawing each cell with a
// tile as it is read; cells without one stay white. Throws LevelError when the map does not
// read or the PNG cannot be made.
// Requires: `size` within the ranges above, as parseOptions() checks them (outside them it
// throws std::out_of_range).
std::string fieldPng(std::string_view mapText, PictureSize size);

}  // namespace trellin
