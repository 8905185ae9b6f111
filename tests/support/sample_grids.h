// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "level/grid/map_grid.h"
#include "level/grid/material.h"

namespace trellin {

// A distinct value, 100 * y + x, in each stored cell, so that any cell a read touches shows.
inline MapGrid numberedGrid() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) grid.set(x, y, 100 * y + x);
    }
    return grid;
}

// Palette materials over the stored cells, changing from cell to cell: a map every front end
// can draw, and none of whose cells holds a value of numberedGrid().
inline MapGrid materialPatternGrid() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            grid.set(x, y, materialAt((x + 2 * y) % kMaterialCount).code);
        }
    }
    return grid;
}

}  // namespace trellin
