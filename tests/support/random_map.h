// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

#include "level/grid/map_grid.h"
#include "level/grid/material.h"

namespace trellin {

// A map of palette materials in runs of 1 to `maxRun` cells, row by row over columns and
// rows 1..`size`; the rest stays 0. `maxRun` 1 gives mostly single cells.
inline MapGrid randomMaterialMap(std::mt19937& rng, int maxRun, int size = MapGrid::kField) {
    std::uniform_int_distribution<int> position(0, kMaterialCount - 1);
    std::uniform_int_distribution<int> runLength(1, maxRun);
    MapGrid grid;
    int left = 0;
    std::int32_t code = 0;
    for (int y = 1; y <= size; ++y) {
        for (int x = 1; x <= size; ++x) {
            if (left-- == 0) {
                code = materialAt(position(rng)).code;
                left = runLength(rng);
            }
            grid.set(x, y, code);
        }
    }
    return grid;
}

}  // namespace trellin
