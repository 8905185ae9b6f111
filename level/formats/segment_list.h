// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "level/grid/map_grid.h"

namespace trellin {

// The map as straight segments: horizontal runs of figures, bricks, traps, concrete, rope
// and boxes, then vertical runs of ladder and rescue, each as "first,last,line,direction,
// code," (direction 0 horizontal, 1 vertical). Columns and rows 1..21 are scanned; a run
// still open at index 21 is left out. Empty when the map holds none of those materials.
std::string segmentList(const MapGrid& grid);

}  // namespace trellin
