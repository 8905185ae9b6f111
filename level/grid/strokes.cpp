// SPDX-License-Identifier: MIT
#include "level/grid/strokes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace trellin {

std::vector<Cell> lineCells(Cell from, Cell to) {
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    // For equal coordinates this gives -1, but the error term never lets that axis step.
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    std::vector<Cell> cells;
    cells.reserve(static_cast<std::size_t>(std::max(dx, -dy)) + 1);
    int error = dx + dy;
    Cell at = from;
    for (;;) {
        cells.push_back(at);
        if (at == to) break;
        // Taken once before either step, so both tests judge the same error and a diagonal move
        // can pass both. From (1, 1) to (4, 2) the error starts at 3 - 1 = 2, and the cells are
        // (1, 1), (2, 1), (3, 2), (4, 2).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
    return cells;
}

std::vector<Cell> rectangleCells(Cell a, Cell b) {
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int bottom = std::max(a.y, b.y);
    std::vector<Cell> cells;
    // Both edges count, hence the + 1: corners (3, 5) and (1, 2) give 3 columns by 4 rows, 12
    // cells.
    cells.reserve(static_cast<std::size_t>(right - left + 1) * (bottom - top + 1));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) cells.push_back({x, y});
    }
    return cells;
}

std::vector<Cell> fillRegion(const MapGrid& grid, Cell start) {
    std::vector<Cell> region;
    if (!inField(start)) return region;
    std::array<bool, kFieldCells * kFieldCells> seen{};
    const auto mark = [&](Cell c) { seen[cellIndex(c)] = true; };
    const auto wasSeen = [&](Cell c) { return seen[cellIndex(c)]; };
    const std::int32_t value = grid.at(start.x, start.y);
    // The region itself is the work list: cells are appended once, when first reached.
    region.reserve(std::size_t{kFieldCells} * kFieldCells);
    region.push_back(start);
    mark(start);
    // Walks by index because the loop appends to region as it goes; it ends once the last cell
    // adds no new neighbour.
    for (std::size_t next = 0; next < region.size(); ++next) {
        const Cell c = region[next];
        for (const Cell n :
             {Cell{c.x - 1, c.y}, Cell{c.x + 1, c.y}, Cell{c.x, c.y - 1}, Cell{c.x, c.y + 1}}) {
            // inField comes first, so that seen and the grid are asked only about field cells.
            if (inField(n) && !wasSeen(n) && grid.at(n.x, n.y) == value) {
                mark(n);
                region.push_back(n);
            }
        }
    }
    return region;
}

}  // namespace trellin
