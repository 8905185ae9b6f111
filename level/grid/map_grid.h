// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "level/grid/geometry.h"

namespace trellin {

// The level being edited: 22 columns by 22 rows of signed 32-bit material codes,
// addressed (column, row), both counted from 1. Columns and rows 1..20 are the field the
// game sees; column and row 21 are a border that map files store. Column and row 22 are in
// no file and no level code, yet a press can write them: a drag just past the field's right
// or bottom edge with the left button held puts the current cell there.
// A fresh grid is 0 everywhere.
class MapGrid {
public:
    static constexpr int kSize = 22;
    static constexpr int kField = kFieldCells;
    static constexpr int kStored = 21;

    static constexpr bool contains(int x, int y) {
        return x >= 1 && x <= kSize && y >= 1 && y <= kSize;
    }

    // 0 for a cell outside the grid.
    std::int32_t at(int x, int y) const { return contains(x, y) ? cells_[index(x, y)] : 0; }

    // Writes nothing and returns false for a cell outside the grid.
    bool set(int x, int y, std::int32_t value) {
        if (!contains(x, y)) return false;
        cells_[index(x, y)] = value;
        return true;
    }

    friend bool operator==(const MapGrid&, const MapGrid&) = default;

private:
    static constexpr int index(int x, int y) { return cellIndex({x, y}, kSize); }

    std::array<std::int32_t, kSize * kSize> cells_{};
};

}  // namespace trellin
