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
// The check answers with bounds, each exact for a graph over the field's cells whose edges
// are the player's moves, falls included (a cell from which the player falls has the one edge
// down):
// - the lower graph has no digging and no enemy cells: every path in it is a walk by the
//   rules, so what it reaches is certain;
// - the graph past enemies digs nothing and ignores enemies: it tells a box that only an
//   enemy keeps from a certain walk from one that needs digging;
// - the upper graph ignores enemies and lets each brick of a set D be open or closed at will.
//   D is the least fixed point of: a brick joins D when a cell diagonally above it is reached
//   in the upper graph with D so far, the player can stand there not on a rope (a ladder
//   cell, or bricks, concrete or a ladder below it) and the cell above the brick is not
//   solid (neither concrete nor a brick outside D). Every walk by the rules, digging
//   included, is a path in it: by induction over the walk's digs, the holes dug before a dig
//   lie in D, so the walk up to it is a path of the upper graph, its standing cell is reached
//   there, and the brick it digs meets the rule, so lies in D. What the upper graph does not
//   reach is unreachable, holes refilling or not.
// Taking every box in one walk: the strongly connected components of a graph form a DAG and
// a walk passes through them in its order, never back. So one walk takes every box exactly
// when the components holding boxes lie on one path of that DAG from the start's component;
// the last box is then taken in the last of them. The rescue ladders turn into ladders at
// that moment, which only adds edges, so that component stays strongly connected and the
// way out is reachable after the last box exactly when row 1 is reachable from any of its
// cells in the graph with the rescue ladders as ladders; the upper bound's D grows again
// there from that component, the rescue ladders counting as ladders to stand on.
struct ReachFinding {
    enum class Kind {
        Box,        // one box (code -2) of the field
        OneWalk,    // taking every box in one walk, when that is worse than each box alone
        WayOut,     // row 1 after the last box is taken
        FromStart,  // row 1 from the start, when the field holds no box
    };
    enum class Severity {
        Certain,   // a walk without digging, keeping out of enemy cells, does it
        PlayTest,  // only a walk that digs or passes an enemy can do it: play-test the level
        Error,     // no walk can do it, not even with bricks dug open for good
    };
    // What a PlayTest finding waits on; None for the others.
    enum class Hurdle {
        None,
        Digging,              // some walk that digs may do it
        DiggingAfterLastBox,  // WayOut: the boxes are taken without digging; row 1 then needs it
        Enemy,                // a walk without digging does it, but through an enemy's cell
    };
    Kind kind;
    Severity severity;
    // Box: the box. WayOut: the box taken last (in a walk without digging when one takes every
    // box). FromStart: the player's start. OneWalk: {0, 0}.
    Cell cell;
    Hurdle hurdle = Hurdle::None;
    // Box with Hurdle::Enemy: the enemies a walk passes, in its order. OneWalk: two boxes that
    // no walk of its severity's bound takes together. Empty otherwise.
    std::vector<Cell> others = {};

    // One line without a line break, e.g. "box at column 3, row 5 is unreachable by these
    // rules".
    std::string text() const;
    // The cells the finding is about, the one to go to first: the box or the place, then
    // `others`.
    std::vector<Cell> cells() const;

    friend bool operator==(const ReachFinding&, const ReachFinding&) = default;
};

// The reach findings of the field (columns and rows 1..20) of `grid`: one per box in map
// file order, then OneWalk when taking them all in one walk is worse than the worst box, then
// WayOut unless no walk takes every box (there is then no "after the last box"). With no box,
// the one finding FromStart, the rescue ladders already ladders. Nothing when the field holds
// no player figure or more than one: which one starts is then unknown, and checkMap() reports
// it. Any value in any cell is fine: a code that is no material is space. Nothing here throws
// but std::bad_alloc.
std::vector<ReachFinding> checkReach(const MapGrid& grid);

}  // namespace trellin
