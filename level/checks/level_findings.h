// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// What a front end lists when the user checks a level: checkMap()'s findings, then, when
// asked, checkReach()'s that are not certain. Each carries its line of text, whether it fails
// the check, and the cells it is about (none for a finding about the whole level).
struct LevelFinding {
    std::string text;
    // A play-test request is shown but does not fail the check; everything else does.
    bool fails = true;
    std::vector<Cell> cells;

    friend bool operator==(const LevelFinding&, const LevelFinding&) = default;
};

// The findings of `grid` in the order above. Nothing here throws but std::bad_alloc.
std::vector<LevelFinding> levelFindings(const MapGrid& grid, bool reach);

}  // namespace trellin
