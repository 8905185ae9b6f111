#pragma once

#include <array>
#include <utility>
#include <vector>

#include "editor/field_edit_command.h"

namespace trellin {

// Gathers one step of the field's history while it is being made. Made before the step, it
// keeps the grid's values; touch() keeps a cell's square and must come before that square
// is drawn. changes() then lists every cell whose value changed or whose touched square
// changed, in grid order. Throws nothing but std::bad_alloc; changes nothing.
class FieldEdit {
public:
    FieldEdit(const MapGrid& grid, const FieldPicture& picture);

    void touch(Cell cell);
    std::vector<CellChange> changes() const;

private:
    static constexpr int index(Cell c) { return (c.y - 1) * MapGrid::kSize + (c.x - 1); }

    const MapGrid& grid_;
    const FieldPicture& picture_;
    MapGrid before_;
    std::array<bool, MapGrid::kSize * MapGrid::kSize> touched_{};
    std::vector<std::pair<Cell, SquareBits>> squares_;
};

}  // namespace trellin
