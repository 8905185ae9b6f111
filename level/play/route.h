// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "level/grid/map_grid.h"
#include "level/play/play.h"

namespace trellin {

// The moves of one walk without digging that wins the level of `grid` in a Play: every box
// taken, then row 1. There is one exactly when checkReach() finds the way out (or, with no
// box, row 1 from the start) reachable without digging; none otherwise, as for a level that
// needs digging or passing an enemy (play-test it) or cannot be won. The walk passes the
// check's strongly connected components in their order, taking the boxes of each by
// breadth-first paths to the nearest one left, then the shortest path to row 1 with the
// rescue ladders out: short, not always the shortest. Empty when the start already wins.
// Any value in any cell is fine. Nothing here throws but std::bad_alloc.
std::optional<std::vector<Move>> winningRoute(const MapGrid& grid);

}  // namespace trellin
