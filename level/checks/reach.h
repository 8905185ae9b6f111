// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// Whether the player can take the boxes of a map and then leave it, by the movement rules of
// docs/reachability.md (the game is not part of the project, so the check states its own).
//
// The check answers with two bounds, each exact for a graph over the field's cells whose
// edges are the player's moves, falls included (a cell from which the player falls has the
// one edge down):
// - the lower graph has no digging and no enemy cells: every path in it is a walk by the
//   rules, so what it reaches is certain;
// - the upper graph lets every brick that could ever be dug be open or closed at will and
//   ignores enemies: every walk by the rules, digging included, is a path in it, so what it
//   does not reach is unreachable.
// Taking every box in one walk: the strongly connected components of a graph form a DAG and
// a walk passes through them in its order, never back. So one walk takes every box exactly
// when the components holding boxes lie on one path of that DAG from the start's component;
// the last box is then taken in the last of them. The rescue ladders turn into ladders at
// that moment, which only adds edges, so that component stays strongly connected and the
// way out is reachable after the last box exactly when row 1 is reachable from any of its
// cells in the graph with the rescue ladders as ladders.
struct ReachFinding {
    enum class Kind {
        Box,      // one box (code -2) of the field
        WayOut,   // row 1 after the last box is taken
        OneWalk,  // taking every box in one walk, when that is worse than each box alone
    };
    enum class Severity {
        Certain,   // a walk without digging does it
        PlayTest,  // only a walk that digs can do it: play-test the level
        Error,     // no walk can do it, not even with bricks dug open for good
    };
    Kind kind;
    Severity severity;
    Cell cell;  // the box; {0, 0} for the other kinds

    // One line without a line break, e.g. "box at column 3, row 5 is unreachable by these
    // rules".
    std::string text() const;

    friend bool operator==(const ReachFinding&, const ReachFinding&) = default;
};

// The reach findings of the field (columns and rows 1..20) of `grid`: one per box in map
// file order, then OneWalk when taking them all in one walk is worse than the worst box, then
// WayOut unless no walk takes every box (there is then no "after the last box"). Nothing when
// the field holds no player figure or more than one: which one starts is then unknown, and
// checkMap() reports it. With no box the way out is checked from the start, the rescue
// ladders already ladders. Any value in any cell is fine: a code that is no material is
// space. Nothing here throws but std::bad_alloc.
std::vector<ReachFinding> checkReach(const MapGrid& grid);

}  // namespace trellin
