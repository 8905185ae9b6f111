// SPDX-License-Identifier: MIT
#pragma once

#include "level/grid/map_grid.h"
#include "level/picture/field_picture.h"

namespace trellin {

// The field picture of `g`, each field cell drawn with its tile: what a converter test
// expects the converter to draw.
inline FieldPicture pictureOf(const MapGrid& g) {
    FieldPicture picture;
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) picture.drawCode({x, y}, g.at(x, y));
    }
    return picture;
}

}  // namespace trellin
