// SPDX-License-Identifier: MIT
#include "level/checks/reach.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>

#include "level/checks/reach_graph.h"

namespace trellin {
namespace {

using namespace reach_graph;

struct BoundVerdict {
    Flags reached{};                   // from the start, before the last box is taken
    bool oneWalk = false;              // one walk takes every box
    bool wayOut = false;               // ... and then reaches row 1
    int last = -1;                     // where the last box is taken, when one walk takes every box
    std::array<int, 2> apart{-1, -1};  // two boxes no walk takes together, when none takes all
};

bool reachesTopRow(const Flags& reached) {
    return std::any_of(reached.begin(), reached.begin() + kSide, [](bool r) { return r; });
}

// Two boxes, in map file order, whose components neither reaches the other, or {-1, -1}.
// Components are numbered so that an edge leads to a lower number, so ascending order sees
// every successor's reach first.
std::array<int, 2> boxesApart(const Graph& g, const Components& comp,
                              const std::vector<int>& boxes) {
    std::vector<std::bitset<kCells>> reaches(static_cast<std::size_t>(comp.count));
    std::vector<std::vector<int>> cellsOf(static_cast<std::size_t>(comp.count));
    for (int i = 0; i < kCells; ++i) {
        if (comp.of[i] >= 0) cellsOf[static_cast<std::size_t>(comp.of[i])].push_back(i);
    }
    for (int c = 0; c < comp.count; ++c) {
        auto& mine = reaches[static_cast<std::size_t>(c)];
        mine.set(static_cast<std::size_t>(c));
        for (const int i : cellsOf[static_cast<std::size_t>(c)]) {
            for (int e = 0; e < g.count[i]; ++e) {
                const int d = comp.of[g.next[i][e]];
                if (d != c) mine |= reaches[static_cast<std::size_t>(d)];
            }
        }
    }
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        const auto ca = static_cast<std::size_t>(comp.of[boxes[a]]);
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const auto cb = static_cast<std::size_t>(comp.of[boxes[b]]);
            if (!reaches[ca][cb] && !reaches[cb][ca]) return {boxes[a], boxes[b]};
        }
    }
    return {-1, -1};
}

// With `cellsOnly`, only `reached` is worked out (and, with no box, the way out).
BoundVerdict judge(const Field& field, Bound bound, int start, const std::vector<int>& boxes,
                   bool cellsOnly = false) {
    BoundVerdict v;
    if (boxes.empty()) {
        v.reached = settle(field, bound, true, start).cells;
        v.oneWalk = true;
        v.wayOut = reachesTopRow(v.reached);
        v.last = start;
        return v;
    }

    const Reached before = settle(field, bound, false, start);
    const Graph& g = before.graph;
    v.reached = before.cells;
    if (cellsOnly) return v;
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
    if (!v.oneWalk) {
        const bool eachReached =
            std::all_of(boxes.begin(), boxes.end(), [&](int b) { return v.reached[b]; });
        if (eachReached) v.apart = boxesApart(g, comp, boxes);
        return v;
    }

    // The last box is taken in the box component that comes last, the lowest number. The
    // holes dug before it may still be open; more may be dug from there on.
    v.last = boxes.front();
    for (const int b : boxes) {
        if (comp.of[b] < comp.of[v.last]) v.last = b;
    }
    v.wayOut = reachesTopRow(settle(field, bound, true, v.last).cells);
    return v;
}

// The walks without digging from the start that pass as few enemy cells as any: a
// breadth-first search that takes the moves into enemy cells last (0-1 weights), once for
// every goal.
class EnemyPaths {
public:
    EnemyPaths(const Field& field, int start) : field_(field), start_(start) {
        const Graph g = buildGraph(field, Bound{BoundKind::PastEnemies, {}}, false);
        std::array<int, kCells> cost;
        cost.fill(kCells + 1);
        from_.fill(-1);
        std::deque<int> todo;
        cost[start] = 0;
        todo.push_back(start);
        while (!todo.empty()) {
            const int i = todo.front();
            todo.pop_front();
            for (int k = 0; k < g.count[i]; ++k) {
                const int j = g.next[i][k];
                const int step = field[j] == Terrain::Enemy ? 1 : 0;
                if (cost[i] + step >= cost[j]) continue;
                cost[j] = cost[i] + step;
                from_[j] = static_cast<std::int16_t>(i);
                if (step == 0) {
                    todo.push_front(j);
                } else {
                    todo.push_back(j);
                }
            }
        }
    }

    // The enemies on such a walk to `goal`, in its order.
    std::vector<Cell> to(int goal) const {
        std::vector<Cell> enemies;
        for (int i = goal; i >= 0 && i != start_; i = from_[i]) {
            if (field_[i] == Terrain::Enemy) enemies.push_back({columnOf(i), rowOf(i)});
        }
        std::reverse(enemies.begin(), enemies.end());
        return enemies;
    }

private:
    const Field& field_;
    int start_;
    std::array<std::int16_t, kCells> from_{};
};

ReachFinding::Severity severityOf(bool lower, bool upper) {
    if (lower) return ReachFinding::Severity::Certain;
    return upper ? ReachFinding::Severity::PlayTest : ReachFinding::Severity::Error;
}

std::string place(Cell c) {
    return "column " + std::to_string(c.x) + ", row " + std::to_string(c.y);
}

}  // namespace

std::string ReachFinding::text() const {
    using enum Severity;
    constexpr const char* kPlayTest = " by these rules: play-test it";
    switch (kind) {
        case Kind::Box: {
            const std::string box = "box at " + place(cell);
            if (severity == Certain) return box + " is reachable without digging by these rules";
            if (severity == Error) return box + " is unreachable by these rules";
            if (hurdle != Hurdle::Enemy) return box + " needs digging" + kPlayTest;
            std::string past = others.size() == 1 ? " the enemy at " : " the enemies at ";
            for (std::size_t k = 0; k < others.size(); ++k) {
                if (k > 0) past += k + 1 == others.size() ? " and " : ", ";
                past += place(others[k]);
            }
            return box + " is reached only past" + past + ": play-test it";
        }
        case Kind::OneWalk:
            if (severity == Certain) {
                return "the boxes can all be taken in one walk without digging by these rules";
            }
            if (severity == Error)
                return "the boxes cannot all be taken in one walk by these rules";
            if (hurdle == Hurdle::Enemy) {
                return std::string("the boxes can be taken in one walk only past an enemy") +
                       kPlayTest;
            }
            return std::string("the boxes can be taken in one walk only with digging") + kPlayTest;
        case Kind::WayOut:
            if (severity == Certain) {
                return "the way out (row 1) is reachable after the last box without digging by "
                       "these rules";
            }
            if (severity == Error) {
                return "the way out (row 1) is unreachable after the last box by these rules";
            }
            if (hurdle == Hurdle::DiggingAfterLastBox) {
                return std::string("the way out (row 1) needs digging after the last box") +
                       kPlayTest;
            }
            if (hurdle == Hurdle::Enemy) {
                return std::string("the way out (row 1) is reached only in a walk past an enemy") +
                       kPlayTest;
            }
            return std::string("the way out (row 1) is reached only in a walk that digs") +
                   kPlayTest;
        case Kind::FromStart:
            if (severity == Certain) {
                return "row 1 is reachable from the start without digging by these rules";
            }
            if (severity == Error) return "row 1 is unreachable from the start by these rules";
            if (hurdle == Hurdle::Enemy) {
                return std::string("row 1 is reached from the start only past an enemy") +
                       kPlayTest;
            }
            return std::string("row 1 needs digging from the start") + kPlayTest;
    }
    return {};
}

std::vector<Cell> ReachFinding::cells() const {
    std::vector<Cell> all;
    if (inField(cell)) all.push_back(cell);
    all.insert(all.end(), others.begin(), others.end());
    return all;
}

std::vector<ReachFinding> checkReach(const MapGrid& grid) {
    using Severity = ReachFinding::Severity;
    using Hurdle = ReachFinding::Hurdle;
    Field field{};
    std::vector<int> boxes;
    int start = -1;
    int players = 0;
    bool enemies = false;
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
            enemies = enemies || field[i] == Terrain::Enemy;
        }
    }
    if (players != 1) return {};

    const BoundVerdict lower = judge(field, Bound{}, start, boxes);
    const bool allCertain =
        lower.oneWalk && lower.wayOut &&
        std::all_of(boxes.begin(), boxes.end(), [&](int b) { return lower.reached[b]; });
    // The upper bound holds all the lower one does.
    const BoundVerdict upper =
        allCertain ? lower : judge(field, Bound{BoundKind::Upper, {}}, start, boxes);
    // Walks past enemies tell only what a play-test waits on; with no enemy they are the lower
    // bound's.
    const bool walkPlayTest =
        !allCertain && (upper.wayOut != lower.wayOut || upper.oneWalk != lower.oneWalk);
    const bool boxPlayTest = !allCertain && std::any_of(boxes.begin(), boxes.end(), [&](int b) {
        return upper.reached[b] && !lower.reached[b];
    });
    const BoundVerdict past =
        enemies && (walkPlayTest || boxPlayTest)
            ? judge(field, Bound{BoundKind::PastEnemies, {}}, start, boxes, !walkPlayTest)
            : lower;
    // What a play-test finding waits on: an enemy when walking past enemies does it.
    const auto hurdleOf = [](Severity severity, bool pastEnemies) {
        if (severity != Severity::PlayTest) return Hurdle::None;
        return pastEnemies ? Hurdle::Enemy : Hurdle::Digging;
    };

    if (boxes.empty()) {
        const Severity severity = severityOf(lower.wayOut, upper.wayOut);
        return {{ReachFinding::Kind::FromStart, severity, cellOf(start),
                 hurdleOf(severity, past.wayOut)}};
    }

    std::optional<EnemyPaths> enemyPaths;
    std::vector<ReachFinding> findings;
    auto worst = Severity::Certain;
    for (const int b : boxes) {
        const auto severity = severityOf(lower.reached[b], upper.reached[b]);
        worst = std::max(worst, severity);
        ReachFinding box{ReachFinding::Kind::Box, severity, cellOf(b),
                         hurdleOf(severity, past.reached[b])};
        if (box.hurdle == Hurdle::Enemy) {
            if (!enemyPaths) enemyPaths.emplace(field, start);
            box.others = enemyPaths->to(b);
        }
        findings.push_back(std::move(box));
    }
    const auto oneWalk = severityOf(lower.oneWalk, upper.oneWalk);
    if (oneWalk > worst) {
        // The two boxes of the bound that fails: the lower one for a play-test, else the upper.
        const auto apart = oneWalk == Severity::Error ? upper.apart : lower.apart;
        ReachFinding finding{
            ReachFinding::Kind::OneWalk, oneWalk, {}, hurdleOf(oneWalk, past.oneWalk)};
        if (apart[0] >= 0) finding.others = {cellOf(apart[0]), cellOf(apart[1])};
        findings.push_back(std::move(finding));
    }
    if (upper.oneWalk) {
        const auto severity = severityOf(lower.oneWalk && lower.wayOut, upper.wayOut);
        Hurdle hurdle = hurdleOf(severity, past.oneWalk && past.wayOut);
        if (hurdle == Hurdle::Digging && lower.oneWalk) hurdle = Hurdle::DiggingAfterLastBox;
        // The place the walk leaves row 1 out of reach from: a walk's without digging where one
        // takes every box, else the upper bound's.
        const int last = lower.oneWalk ? lower.last : past.oneWalk ? past.last : upper.last;
        findings.push_back({ReachFinding::Kind::WayOut, severity, cellOf(last), hurdle});
    }
    return findings;
}

}  // namespace trellin
