// SPDX-License-Identifier: MIT
#include "convert/field_png.h"

#include "convert/grey_png.h"
#include "level/formats/map_format.h"
#include "level/picture/field_picture.h"
#include "level/picture/grey_image.h"
#include "level/text/level_error.h"

namespace trellin {

FieldPicture readFieldPicture(std::string_view mapText, MapGrid& grid) {
    FieldPicture picture;
    parseMap(mapText, grid, [&](int x, int y) { picture.drawCode({x, y}, grid.at(x, y)); });
    return picture;
}

std::string fieldPng(std::string_view mapText, PictureSize size) {
    MapGrid grid;
    const FieldPicture picture = readFieldPicture(mapText, grid);

    // Only a map of codes without tiles leaves the editor with no picture; its field shows
    // no tile, which is white here.
    return greyPng(size.fit != 0 ? thumbnailPicture(picture, size.fit)
                                 : scaledPicture(picture, size.scale));
}

}  // namespace trellin
