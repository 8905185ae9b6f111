// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/field/field_edit_command.h"

namespace trellin {

// Gathers one step of the field's history while it is being made. Made before the step, it
// keeps the grid's values; touch() keeps the tile a cell's square shows and the tile about to
// be drawn there, and must come before that drawing. changes() then lists every cell whose
// value changed or whose touched square's tile changed, in grid order. Throws nothing but
// std::bad_alloc; changes nothing.
class FieldEdit {
public:
    FieldEdit(const MapGrid& grid, const FieldPicture& picture);

    void touch(Cell cell, FieldPicture::TileIndex drawn);
    std::vector<CellChange> changes() const;

private:
    static constexpr int index(Cell c) { return cellIndex(c, MapGrid::kSize); }

    const MapGrid& grid_;
    const FieldPicture& picture_;
    MapGrid before_;
    struct Touch {
        FieldPicture::TileIndex before;
        FieldPicture::TileIndex drawn;
    };
    // Per cell, 1 + its place in touches_, or 0 while untouched.
    std::array<std::uint16_t, MapGrid::kSize * MapGrid::kSize> touched_{};
    std::vector<Touch> touches_;
};

}  // namespace trellin
