// SPDX-License-Identifier: MIT
#include "level/checks/reach.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace trellin {
namespace {

constexpr int kSide = kFieldCells;
constexpr int kCells = kSide * kSide;

// What a cell is to a walking figure; every code that is no material is space.
enum class Terrain : std::uint8_t { Space, Rope, Ladder, Bricks, Concrete, Box, Rescue, Enemy };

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

using Field = std::array<Terrain, kCells>;
using Flags = std::array<bool, kCells>;

int indexOf(int x, int y) { return cellIndex({x, y}); }
int columnOf(int i) { return i % kSide + 1; }
int rowOf(int i) { return i / kSide + 1; }

// The two bounds: the lower one digs nothing and keeps out of enemy cells; the upper one
// ignores enemies and may find any brick of `openable` open or closed.
struct Bound {
    bool upper = false;
    Flags openable{};
};

// Bricks a walk could ever dig open. Digging needs the player diagonally above the brick and
// the cell above it open, and only row 1's neighbour above is outside the field, so a pass
// from the top down settles each brick from the row above it. Where the player stands and
// whether it holds a rope are left out: more open bricks only widen the upper bound.
Flags openableBricks(const Field& field) {
    Flags open{};
    const auto passable = [&](int x, int y) {
        if (x < 1 || x > kSide) return false;
        const int i = indexOf(x, y);
        return field[i] != Terrain::Concrete && (field[i] != Terrain::Bricks || open[i]);
    };
    for (int y = 2; y <= kSide; ++y) {
        for (int x = 1; x <= kSide; ++x) {
            const int i = indexOf(x, y);
            open[i] = field[i] == Terrain::Bricks && passable(x, y - 1) &&
                      (passable(x - 1, y - 1) || passable(x + 1, y - 1));
        }
    }
    return open;
}

// The moves from each cell, falls included: at most left, right, up and down.
struct Graph {
    Flags node{};  // the player can be in the cell
    std::array<std::array<std::int16_t, 4>, kCells> next{};
    std::array<std::uint8_t, kCells> count{};

    void add(int from, int to) {
        if (!node[to]) return;
        auto& out = next[from];
        const auto end = out.begin() + count[from];
        if (std::find(out.begin(), end, to) == end)
            out[count[from]++] = static_cast<std::int16_t>(to);
    }
};

Graph buildGraph(const Field& field, const Bound& bound, bool rescueIsLadder) {
    const auto ladder = [&](int i) {
        return field[i] == Terrain::Ladder || (rescueIsLadder && field[i] == Terrain::Rescue);
    };
    const auto maybeSolid = [&](int i) {
        return field[i] == Terrain::Concrete || field[i] == Terrain::Bricks;
    };
    const auto alwaysSolid = [&](int i) {
        return field[i] == Terrain::Concrete ||
               (field[i] == Terrain::Bricks && !(bound.upper && bound.openable[i]));
    };

    Graph g;
    for (int i = 0; i < kCells; ++i) {
        g.node[i] = !alwaysSolid(i) && (bound.upper || field[i] != Terrain::Enemy);
    }
    for (int i = 0; i < kCells; ++i) {
        if (!g.node[i]) continue;
        const int x = columnOf(i);
        const int y = rowOf(i);
        const bool bottom = y == kSide;
        const int below = bottom ? -1 : i + kSide;
        const bool held = ladder(i) || field[i] == Terrain::Rope;
        // An openable brick below may be closed (the player stands) or open (it falls).
        const bool stands = bottom || held || ladder(below) || maybeSolid(below);
        const bool falls = !bottom && !held && !ladder(below) && !alwaysSolid(below);
        if (stands) {
            if (x > 1) g.add(i, i - 1);
            if (x < kSide) g.add(i, i + 1);
            if (y > 1 && ladder(i)) g.add(i, i - kSide);
            if (!bottom && (held || ladder(below))) g.add(i, below);
        }
        if (falls) g.add(i, below);
    }
    return g;
}

// The cells reachable from `start`, itself included.
Flags reachedFrom(const Graph& g, int start) {
    Flags seen{};
    std::array<std::int16_t, kCells> queue{};
    int head = 0;
    int tail = 0;
    seen[start] = true;
    queue[tail++] = static_cast<std::int16_t>(start);
    while (head < tail) {
        const int i = queue[head++];
        for (int k = 0; k < g.count[i]; ++k) {
            const int j = g.next[i][k];
            if (!seen[j]) {
                seen[j] = true;
                queue[tail++] = static_cast<std::int16_t>(j);
            }
        }
    }
    return seen;
}

struct Components {
    std::array<std::int16_t, kCells> of{};  // -1 for a cell that is no node
    int count = 0;
};

// Tarjan's algorithm without recursion. Components are numbered in reverse topological
// order: an edge between two of them always leads to the lower number.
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

struct BoundVerdict {
    Flags reached{};       // from the start, before the last box is taken
    bool oneWalk = false;  // one walk takes every box
    bool wayOut = false;   // ... and then reaches row 1
};

bool reachesTopRow(const Flags& reached) {
    return std::any_of(reached.begin(), reached.begin() + kSide, [](bool r) { return r; });
}

BoundVerdict judge(const Field& field, const Bound& bound, int start,
                   const std::vector<int>& boxes) {
    BoundVerdict v;
    if (boxes.empty()) {
        v.reached = reachedFrom(buildGraph(field, bound, true), start);
        v.oneWalk = true;
        v.wayOut = reachesTopRow(v.reached);
        return v;
    }

    const Graph g = buildGraph(field, bound, false);
    v.reached = reachedFrom(g, start);
    const Components comp = strongComponents(g);

    // The most box components any path of the component DAG passes, from each component;
    // a successor always has a lower number, so ascending order sees it first. The cells
    // are sorted by component (a counting sort) so that each is visited once.
    std::array<std::uint8_t, kCells> hasBox{};
    for (const int b : boxes) hasBox[comp.of[b]] = 1;
    std::array<std::int16_t, kCells + 1> first{};
    for (int i = 0; i < kCells; ++i) {
        if (comp.of[i] >= 0) ++first[comp.of[i] + 1];
    }
    for (int c = 0; c < comp.count; ++c) first[c + 1] += first[c];
    std::array<std::int16_t, kCells> byComponent{};
    std::array<std::int16_t, kCells> filled = {};
    for (int i = 0; i < kCells; ++i) {
        if (comp.of[i] >= 0)
            byComponent[first[comp.of[i]] + filled[comp.of[i]]++] = static_cast<std::int16_t>(i);
    }
    std::array<int, kCells> most{};
    for (int c = 0; c < comp.count; ++c) {
        int after = 0;
        for (int k = first[c]; k < first[c + 1]; ++k) {
            const int i = byComponent[k];
            for (int e = 0; e < g.count[i]; ++e) {
                const int d = comp.of[g.next[i][e]];
                if (d != c) after = std::max(after, most[d]);
            }
        }
        most[c] = after + hasBox[c];
    }
    const int boxComponents = static_cast<int>(std::count(hasBox.begin(), hasBox.end(), 1));
    v.oneWalk = most[comp.of[start]] == boxComponents;
    if (!v.oneWalk) return v;

    // The last box is taken in the box component that comes last, the lowest number.
    int last = boxes.front();
    for (const int b : boxes) {
        if (comp.of[b] < comp.of[last]) last = b;
    }
    v.wayOut = reachesTopRow(reachedFrom(buildGraph(field, bound, true), last));
    return v;
}

ReachFinding::Severity severityOf(bool lower, bool upper) {
    if (lower) return ReachFinding::Severity::Certain;
    return upper ? ReachFinding::Severity::PlayTest : ReachFinding::Severity::Error;
}

}  // namespace

std::string ReachFinding::text() const {
    using enum Severity;
    switch (kind) {
        case Kind::Box: {
            const std::string box =
                "box at column " + std::to_string(cell.x) + ", row " + std::to_string(cell.y);
            if (severity == Certain) return box + " is reachable without digging by these rules";
            if (severity == PlayTest) return box + " needs digging by these rules: play-test it";
            return box + " is unreachable by these rules";
        }
        case Kind::WayOut:
            if (severity == Certain) {
                return "the way out (row 1) is reachable after the last box without digging by "
                       "these rules";
            }
            if (severity == PlayTest) {
                return "the way out (row 1) needs digging after the last box by these rules: "
                       "play-test it";
            }
            return "the way out (row 1) is unreachable after the last box by these rules";
        case Kind::OneWalk:
            if (severity == Certain) {
                return "the boxes can all be taken in one walk without digging by these rules";
            }
            if (severity == PlayTest) {
                return "the boxes can be taken in one walk only with digging by these rules: "
                       "play-test it";
            }
            return "the boxes cannot all be taken in one walk by these rules";
    }
    return {};
}

std::vector<ReachFinding> checkReach(const MapGrid& grid) {
    Field field{};
    std::vector<int> boxes;
    int start = -1;
    int players = 0;
    for (int y = 1; y <= kSide; ++y) {
        for (int x = 1; x <= kSide; ++x) {
            const std::int32_t code = grid.at(x, y);
            const int i = indexOf(x, y);
            field[i] = terrainOf(code);
            if (code == -6) {
                start = i;
                ++players;
            }
            if (field[i] == Terrain::Box) boxes.push_back(i);
        }
    }
    if (players != 1) return {};

    const BoundVerdict lower = judge(field, Bound{}, start, boxes);
    const BoundVerdict upper = judge(field, Bound{true, openableBricks(field)}, start, boxes);

    std::vector<ReachFinding> findings;
    auto worst = ReachFinding::Severity::Certain;
    for (const int b : boxes) {
        const auto severity = severityOf(lower.reached[b], upper.reached[b]);
        worst = std::max(worst, severity);
        findings.push_back({ReachFinding::Kind::Box, severity, {columnOf(b), rowOf(b)}});
    }
    const auto oneWalk = severityOf(lower.oneWalk, upper.oneWalk);
    if (oneWalk > worst) findings.push_back({ReachFinding::Kind::OneWalk, oneWalk, {}});
    if (upper.oneWalk) {
        findings.push_back({ReachFinding::Kind::WayOut,
                            severityOf(lower.oneWalk && lower.wayOut, upper.wayOut),
                            {}});
    }
    return findings;
}

}  // namespace trellin
