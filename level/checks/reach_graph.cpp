// SPDX-License-Identifier: MIT
#include "level/checks/reach_graph.h"

#include <algorithm>

namespace trellin::reach_graph {

Terrain terrainOf(std::int32_t code) {
    switch (code) {
        case 1:
            return Terrain::Rope;
        case 2:
            return Terrain::Ladder;
        case 5:
            return Terrain::Bricks;
        case 6:
            return Terrain::Concrete;
        case -2:
            return Terrain::Box;
        case -3:
            return Terrain::Rescue;
        case -5:
            return Terrain::Enemy;
        default:
            return Terrain::Space;
    }
}

namespace {

// The moves of a bound, cell by cell: what the graph's nodes and edges are.
struct Moves {
    const Field& field;
    const Bound& bound;
    bool rescueIsLadder;

    bool ladder(int i) const {
        return field[i] == Terrain::Ladder || (rescueIsLadder && field[i] == Terrain::Rescue);
    }
    bool maybeSolid(int i) const {
        return field[i] == Terrain::Concrete || field[i] == Terrain::Bricks;
    }
    bool alwaysSolid(int i) const {
        return field[i] == Terrain::Concrete || (field[i] == Terrain::Bricks && !bound.dug[i]);
    }
    bool node(int i) const {
        return !alwaysSolid(i) && (bound.kind != BoundKind::Lower || field[i] != Terrain::Enemy);
    }
    // Sets the moves out of cell `i` anew. Only the cell and the one below it decide them.
    [[gnu::always_inline]] void link(Graph& g, int i) const {
        g.count[i] = 0;
        g.falling[i] = false;
        if (!g.node[i]) return;
        const int x = columnOf(i);
        const int y = rowOf(i);
        const bool bottom = y == kSide;
        const int below = bottom ? -1 : i + kSide;
        const bool held = ladder(i) || field[i] == Terrain::Rope;
        // A brick below that may be dug may be closed (the player stands) or open (it falls).
        const bool stands = bottom || held || ladder(below) || maybeSolid(below);
        const bool falls = !bottom && !held && !ladder(below) && !alwaysSolid(below);
        if (stands) {
            if (x > 1) g.add(i, i - 1);
            if (x < kSide) g.add(i, i + 1);
            if (y > 1 && ladder(i)) g.add(i, i - kSide);
            if (!bottom && (held || ladder(below))) g.add(i, below);
        }
        if (falls) g.add(i, below);
        g.falling[i] = !stands;
    }
};

}  // namespace

Graph buildGraph(const Field& field, const Bound& bound, bool rescueIsLadder) {
    const Moves moves{field, bound, rescueIsLadder};
    Graph g;
    for (int i = 0; i < kCells; ++i) g.node[i] = moves.node(i);
    for (int i = 0; i < kCells; ++i) moves.link(g, i);
    return g;
}

Components strongComponents(const Graph& g) {
    Components c;
    c.of.fill(-1);
    std::array<std::int16_t, kCells> order{};
    std::array<std::int16_t, kCells> low{};
    std::array<std::uint8_t, kCells> edge{};
    Flags onStack{};
    std::array<std::int16_t, kCells> stack{};
    std::array<std::int16_t, kCells> calls{};
    order.fill(-1);
    int stackSize = 0;
    int visited = 0;

    for (int root = 0; root < kCells; ++root) {
        if (!g.node[root] || order[root] >= 0) continue;
        int depth = 0;
        calls[depth++] = static_cast<std::int16_t>(root);
        order[root] = low[root] = static_cast<std::int16_t>(visited++);
        stack[stackSize++] = static_cast<std::int16_t>(root);
        onStack[root] = true;
        while (depth > 0) {
            const int v = calls[depth - 1];
            if (edge[v] < g.count[v]) {
                const int w = g.next[v][edge[v]++];
                if (order[w] < 0) {
                    order[w] = low[w] = static_cast<std::int16_t>(visited++);
                    stack[stackSize++] = static_cast<std::int16_t>(w);
                    onStack[w] = true;
                    calls[depth++] = static_cast<std::int16_t>(w);
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            if (low[v] == order[v]) {
                int w = -1;
                while (w != v) {
                    w = stack[--stackSize];
                    onStack[w] = false;
                    c.of[w] = static_cast<std::int16_t>(c.count);
                }
                ++c.count;
            }
            if (--depth > 0) {
                const int parent = calls[depth - 1];
                low[parent] = std::min(low[parent], low[v]);
            }
        }
    }
    return c;
}

namespace {

// Whether the player, in cell `i`, stands there not on a rope, as digging needs: in a ladder
// cell, or on bricks, concrete or a ladder, whether the brick below is dug open or not.
bool standsOffRope(const Field& field, int i, bool rescueIsLadder) {
    const auto ladder = [&](int k) {
        return field[k] == Terrain::Ladder || (rescueIsLadder && field[k] == Terrain::Rescue);
    };
    if (ladder(i)) return true;
    if (field[i] == Terrain::Rope || rowOf(i) == kSide) return false;
    const int below = i + kSide;
    return ladder(below) || field[below] == Terrain::Bricks || field[below] == Terrain::Concrete;
}

}  // namespace

// The graph of `bound` and the cells it reaches from `from`. For the upper bound it grows
// `bound.dug` to the least fixed point of the header's rule, seen from `from`, in one search:
// a brick's rule can come true only when a cell to dig it from is first reached or the brick
// above it is dug, so each of those tries the bricks it concerns, and a brick dug links its
// cell and the four around it anew (the only cells whose moves or whose moves' ends it
// changes) and searches on from those already reached.
Reached settle(const Field& field, Bound& bound, bool rescueIsLadder, int from) {
    const Moves moves{field, bound, rescueIsLadder};
    Reached r{buildGraph(field, bound, rescueIsLadder), {}};
    // Each cell once when first reached, and again when a dig relinks it: five a brick at most.
    std::array<std::int16_t, kCells * 6> queue{};
    int head = 0;
    int tail = 0;
    const auto push = [&](int i) {
        queue[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(i);
    };
    std::array<std::int16_t, kCells> digs{};
    int digCount = 0;
    // Brick `i`, when its rule holds now.
    const auto tryDig = [&](int i) {
        if (i < kSide || i >= kCells || field[i] != Terrain::Bricks || bound.dug[i]) return;
        const int above = i - kSide;
        if (moves.alwaysSolid(above)) return;
        const int x = columnOf(i);
        for (const int side : {-1, 1}) {
            if (x + side < 1 || x + side > kSide) continue;
            const int stand = above + side;
            if (r.cells[stand] && standsOffRope(field, stand, rescueIsLadder)) {
                bound.dug[i] = true;
                digs[static_cast<std::size_t>(digCount++)] = static_cast<std::int16_t>(i);
                return;
            }
        }
    };
    const auto reach = [&](int i) {
        r.cells[i] = true;
        push(i);
        if (bound.kind != BoundKind::Upper || rowOf(i) == kSide) return;
        if (columnOf(i) > 1) tryDig(i + kSide - 1);
        if (columnOf(i) < kSide) tryDig(i + kSide + 1);
    };
    reach(from);
    for (;;) {
        while (head < tail) {
            const int i = queue[static_cast<std::size_t>(head++)];
            for (int k = 0; k < r.graph.count[i]; ++k) {
                const int j = r.graph.next[i][k];
                if (!r.cells[j]) reach(j);
            }
        }
        if (digCount == 0) return r;
        const int b = digs[static_cast<std::size_t>(--digCount)];
        tryDig(b + kSide);
        r.graph.node[b] = true;
        const int x = columnOf(b);
        for (const int i : {b, b - kSide, b + kSide, x > 1 ? b - 1 : -1, x < kSide ? b + 1 : -1}) {
            if (i < 0 || i >= kCells) continue;
            moves.link(r.graph, i);
            if (r.cells[i]) push(i);
        }
    }
}

Field fieldOf(const MapGrid& grid) {
    Field field{};
    for (int y = 1; y <= kSide; ++y) {
        for (int x = 1; x <= kSide; ++x) field[indexOf(x, y)] = terrainOf(grid.at(x, y));
    }
    return field;
}

}  // namespace trellin::reach_graph
