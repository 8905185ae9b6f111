// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

// Inside the core only: the reach check's graphs over the field's cells, shared with the
// play-test's winning route and with the tests that hold the engine to the check. Front ends
// use reach.h.
namespace trellin::reach_graph {

inline constexpr int kSide = kFieldCells;
inline constexpr int kCells = kSide * kSide;

// What a cell is to a walking figure; every code that is no material is space.
enum class Terrain : std::uint8_t { Space, Rope, Ladder, Bricks, Concrete, Box, Rescue, Enemy };

Terrain terrainOf(std::int32_t code);

using Field = std::array<Terrain, kCells>;
using Flags = std::array<bool, kCells>;

inline int indexOf(int x, int y) { return cellIndex({x, y}); }
inline int columnOf(int i) { return i % kSide + 1; }
inline int rowOf(int i) { return i / kSide + 1; }
inline Cell cellOf(int i) { return {columnOf(i), rowOf(i)}; }

// The terrain of the field (columns and rows 1..20) of `grid`.
Field fieldOf(const MapGrid& grid);

// The lower bound digs nothing and keeps out of enemy cells; past enemies it digs nothing and
// ignores them; the upper bound ignores them and finds any brick of `dug` open or closed.
enum class BoundKind : std::uint8_t { Lower, PastEnemies, Upper };

struct Bound {
    BoundKind kind = BoundKind::Lower;
    Flags dug{};
};

// The moves from each cell, falls included: at most left, right, up and down.
struct Graph {
    Flags node{};  // the player can be in the cell
    std::array<std::array<std::int16_t, 4>, kCells> next{};
    std::array<std::uint8_t, kCells> count{};
    // The player cannot stand in the cell, so its one edge (if any) is the fall, no move.
    Flags falling{};

    void add(int from, int to) {
        if (!node[to]) return;
        auto& out = next[from];
        const auto end = out.begin() + count[from];
        if (std::find(out.begin(), end, to) == end)
            out[count[from]++] = static_cast<std::int16_t>(to);
    }
};

Graph buildGraph(const Field& field, const Bound& bound, bool rescueIsLadder);

struct Components {
    std::array<std::int16_t, kCells> of{};  // -1 for a cell that is no node
    int count = 0;
};

// Tarjan's algorithm without recursion. Components are numbered in reverse topological
// order: an edge between two of them always leads to the lower number.
Components strongComponents(const Graph& g);

// A graph with the cells it reaches from where a walk stands.
struct Reached {
    Graph graph;
    Flags cells{};
};

// The graph of `bound` and the cells it reaches from `from`. For the upper bound it grows
// `bound.dug` to the least fixed point of the rule in reach.h, seen from `from`.
Reached settle(const Field& field, Bound& bound, bool rescueIsLadder, int from);

}  // namespace trellin::reach_graph
