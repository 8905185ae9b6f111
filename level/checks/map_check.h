// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// What a level pack's checks flag in a map, as any front end reports it.
struct MapFinding {
    enum class Kind {
        NoPlayer,          // no cell of the field holds the player figure (code -6)
        SeveralPlayers,    // more than one does; `cells` lists them
        UnknownMaterial,   // a field cell holds a code no material has
        OutsideLevelCode,  // a cell of column or row 21 is not 0
    };
    Kind kind;
    std::vector<Cell> cells;  // the cell, or for SeveralPlayers the figures' cells
    std::int32_t value = 0;   // the cell's value, for the two kinds about one cell

    // One line without a line break, e.g. "cell 21,3 holds 5, which the level code leaves out".
    std::string text() const;

    friend bool operator==(const MapFinding&, const MapFinding&) = default;
};

// The findings of the stored cells (columns and rows 1..21) of `grid`: the player finding
// first, if any, then one per cell in map file order (row by row). Only the field (1..20)
// counts players and materials: the border never reaches the level code, so one finding
// covers a border cell whatever it holds. Nothing here throws but std::bad_alloc.
std::vector<MapFinding> checkMap(const MapGrid& grid);

}  // namespace trellin
