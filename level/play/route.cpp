// SPDX-License-Identifier: MIT
#include "level/play/route.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "level/checks/reach.h"
#include "level/checks/reach_graph.h"

namespace trellin {
namespace {

using namespace reach_graph;

bool winnableWithoutDigging(const MapGrid& grid) {
    const std::vector<ReachFinding> findings = checkReach(grid);
    return std::any_of(findings.begin(), findings.end(), [](const ReachFinding& f) {
        return (f.kind == ReachFinding::Kind::WayOut || f.kind == ReachFinding::Kind::FromStart) &&
               f.severity == ReachFinding::Severity::Certain;
    });
}

// The moves of a shortest path of `g` from `from` to a cell of `goal`, or none. A fall is
// no move: the engine makes it.
std::optional<std::vector<Move>> pathTo(const Graph& g, int from, const Flags& goal) {
    std::array<std::int16_t, kCells> parent;
    parent.fill(-1);
    std::array<std::int16_t, kCells> queue{};
    int head = 0;
    int tail = 0;
    parent[from] = static_cast<std::int16_t>(from);
    queue[tail++] = static_cast<std::int16_t>(from);
    int found = -1;
    while (head < tail && found < 0) {
        const int i = queue[head++];
        if (goal[i]) found = i;
        for (int k = 0; k < g.count[i] && found < 0; ++k) {
            const int j = g.next[i][k];
            if (parent[j] >= 0) continue;
            parent[j] = static_cast<std::int16_t>(i);
            queue[tail++] = static_cast<std::int16_t>(j);
        }
    }
    if (found < 0) return std::nullopt;
    std::vector<Move> moves;
    for (int j = found; j != from; j = parent[j]) {
        const int i = parent[j];
        if (g.falling[i]) continue;
        moves.push_back(j == i - 1   ? Move::Left
                        : j == i + 1 ? Move::Right
                        : j < i      ? Move::Up
                                     : Move::Down);
    }
    std::reverse(moves.begin(), moves.end());
    return moves;
}

// Plays `moves` until they end, play ends or the rescue ladders come out (the graph the
// moves were found in then no longer holds).
void replay(Play& play, const std::vector<Move>& moves, std::vector<Move>& route) {
    const bool laddersOut = play.laddersOut();
    for (const Move m : moves) {
        play.step(m);
        route.push_back(m);
        if (play.outcome() != Play::Outcome::Playing || play.laddersOut() != laddersOut) return;
    }
}

}  // namespace

std::optional<std::vector<Move>> winningRoute(const MapGrid& grid) {
    if (!winnableWithoutDigging(grid)) return std::nullopt;
    const Field field = fieldOf(grid);
    Play play(grid);
    std::vector<Move> route;
    const auto playerAt = [&] { return cellIndex(play.player()); };

    if (!play.laddersOut()) {
        const Graph g = buildGraph(field, Bound{}, false);
        const Components comp = strongComponents(g);
        // The components holding boxes lie on one path of the DAG; higher numbers come first.
        std::vector<int> order;
        for (int i = 0; i < kCells; ++i) {
            if (field[i] == Terrain::Box && comp.of[i] >= 0) order.push_back(comp.of[i]);
        }
        std::sort(order.begin(), order.end(), std::greater<>());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        for (const int c : order) {
            for (;;) {
                if (play.laddersOut() || play.outcome() != Play::Outcome::Playing) break;
                Flags left{};
                bool any = false;
                for (int i = 0; i < kCells; ++i) {
                    left[i] = field[i] == Terrain::Box && comp.of[i] == c && !play.taken(cellOf(i));
                    any = any || left[i];
                }
                if (!any) break;
                const auto moves = pathTo(g, playerAt(), left);
                if (!moves) return std::nullopt;
                const int before = play.boxesTaken();
                replay(play, *moves, route);
                // Each leg takes a box, or the walk would go round for ever.
                if (play.boxesTaken() == before) return std::nullopt;
            }
        }
    }
    if (play.outcome() == Play::Outcome::Playing && play.laddersOut()) {
        const Graph g = buildGraph(field, Bound{}, true);
        Flags top{};
        std::fill(top.begin(), top.begin() + kSide, true);
        const auto moves = pathTo(g, playerAt(), top);
        if (moves) replay(play, *moves, route);
    }
    if (play.outcome() != Play::Outcome::Won) return std::nullopt;
    return route;
}

}  // namespace trellin
