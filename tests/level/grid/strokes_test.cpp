// SPDX-License-Identifier: MIT
#include "level/grid/strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "level/grid/material.h"

namespace trellin {
namespace {

std::string text(const std::vector<Cell>& cells) {
    std::string out;
    for (const Cell c : cells) out += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return out;
}

TEST(Strokes, LinesInEveryOctantFollowTheNearestCells) {
    // Slopes of 1/3 never fall halfway between two cells, so every cell is the one nearest
    // the ideal line; one case per octant, then the axes, the diagonals and a single cell.
    struct Case {
        Cell from, to;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {{10, 10}, {13, 11}, {{10, 10}, {11, 10}, {12, 11}, {13, 11}}},
        {{10, 10}, {11, 13}, {{10, 10}, {10, 11}, {11, 12}, {11, 13}}},
        {{10, 10}, {9, 13}, {{10, 10}, {10, 11}, {9, 12}, {9, 13}}},
        {{10, 10}, {7, 11}, {{10, 10}, {9, 10}, {8, 11}, {7, 11}}},
        {{10, 10}, {7, 9}, {{10, 10}, {9, 10}, {8, 9}, {7, 9}}},
        {{10, 10}, {9, 7}, {{10, 10}, {10, 9}, {9, 8}, {9, 7}}},
        {{10, 10}, {11, 7}, {{10, 10}, {10, 9}, {11, 8}, {11, 7}}},
        {{10, 10}, {13, 9}, {{10, 10}, {11, 10}, {12, 9}, {13, 9}}},
        {{1, 20}, {4, 20}, {{1, 20}, {2, 20}, {3, 20}, {4, 20}}},
        {{20, 3}, {20, 1}, {{20, 3}, {20, 2}, {20, 1}}},
        {{5, 5}, {2, 8}, {{5, 5}, {4, 6}, {3, 7}, {2, 8}}},
        {{1, 1}, {3, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        {{7, 7}, {7, 7}, {{7, 7}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(lineCells(c.from, c.to)), text(c.cells))
            << text({c.from}) << " to " << text({c.to});
    }
}

TEST(Strokes, EveryLineIsAnUnbrokenChainOfTheCellsNearestTheIdealLine) {
    for (int x1 = 1; x1 <= 9; ++x1) {
        for (int y1 = 1; y1 <= 9; ++y1) {
            const Cell from{5, 5};
            const Cell to{x1, y1};
            const std::vector<Cell> cells = lineCells(from, to);
            const int dx = to.x - from.x;
            const int dy = to.y - from.y;
            const int longer = std::max(std::abs(dx), std::abs(dy));
            ASSERT_EQ(cells.size(), static_cast<std::size_t>(longer + 1)) << text({to});
            EXPECT_EQ(cells.front(), from);
            EXPECT_EQ(cells.back(), to);
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const Cell c = cells[i];
                if (i > 0) {
                    const Cell p = cells[i - 1];
                    ASSERT_LE(std::max(std::abs(c.x - p.x), std::abs(c.y - p.y)), 1);
                }
                // Twice the distance from the ideal line across its longer axis, in units
                // of 1/longer: at most half a cell.
                const int cross = std::abs((c.x - from.x) * dy - (c.y - from.y) * dx);
                ASSERT_LE(2 * cross, longer) << text({to}) << " at " << text({c});
            }
        }
    }
}

TEST(Strokes, RectanglesCoverTheSameCellsFromEitherCorner) {
    const std::vector<Cell> expected = {{3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}};
    EXPECT_EQ(text(rectangleCells({3, 4}, {5, 5})), text(expected));
    EXPECT_EQ(text(rectangleCells({5, 5}, {3, 4})), text(expected));
    EXPECT_EQ(text(rectangleCells({5, 4}, {3, 5})), text(expected));
    EXPECT_EQ(text(rectangleCells({3, 5}, {5, 4})), text(expected));
    EXPECT_EQ(text(rectangleCells({9, 9}, {9, 9})), "(9,9)");
    EXPECT_EQ(rectangleCells({1, 1}, {20, 20}).size(), 400u);
}

// A grid from rows of characters: '#' is 5, '.' is 0, '4' is 4; row 1 first.
MapGrid gridOf(const std::vector<std::string>& rows) {
    MapGrid grid;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const char ch = rows[y][x];
            grid.set(int(x) + 1, int(y) + 1, ch == '#' ? 5 : ch == '4' ? 4 : 0);
        }
    }
    return grid;
}

std::vector<std::string> marked(const std::vector<Cell>& region, int width, int height) {
    std::vector<std::string> rows(std::size_t(height), std::string(std::size_t(width), '.'));
    for (const Cell c : region) {
        if (c.y <= height && c.x <= width) rows[std::size_t(c.y - 1)][std::size_t(c.x - 1)] = 'x';
    }
    return rows;
}

TEST(Strokes, FillTakesTheFourConnectedAreaOfEqualCells) {
    const MapGrid grid = gridOf({
        ".....",
        ".###.",
        ".#.#.",
        ".###4",
        "...#.",
    });
    // Enclosed: the hole inside the ring, not the diagonal neighbours outside it.
    EXPECT_EQ(text(fillRegion(grid, {3, 3})), "(3,3)");
    // The ring is one area of 8 cells, plus (4,5) below it.
    EXPECT_EQ(marked(fillRegion(grid, {2, 2}), 5, 5),
              (std::vector<std::string>{".....", ".xxx.", ".x.x.", ".xxx.", "...x."}));
    // Open: the outside reaches round the ring, and past the 4 at (5,4) to (5,5) only by
    // way of row 6, which is 0 like the rest of the field.
    const std::vector<Cell> outside = fillRegion(grid, {1, 1});
    EXPECT_EQ(marked(outside, 5, 5),
              (std::vector<std::string>{"xxxxx", "x...x", "x...x", "x....", "xxx.x"}));
    EXPECT_EQ(outside.size(), 400u - 11u);  // all but the ring's 9, the 4 and the hole
    EXPECT_EQ(fillRegion(grid, {5, 5}).size(), outside.size());
    EXPECT_EQ(text(fillRegion(grid, {5, 4})), "(5,4)");
}

TEST(Strokes, FillDoesNotLeakThroughDiagonalsOrTheFieldsEdge) {
    MapGrid grid;
    grid.set(19, 20, 5);
    grid.set(20, 19, 5);
    grid.set(21, 20, 0);
    EXPECT_EQ(text(fillRegion(grid, {20, 20})), "(20,20)");
    EXPECT_EQ(text(fillRegion(grid, {19, 20})), "(19,20)");
}

TEST(Strokes, FillStaysInTheFieldAndStartsOnlyInIt) {
    MapGrid grid;
    for (int i = 1; i <= MapGrid::kSize; ++i) {
        grid.set(21, i, 0);
        grid.set(i, 21, 0);
    }
    const std::vector<Cell> all = fillRegion(grid, {20, 20});
    EXPECT_EQ(all.size(), 400u);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](Cell c) { return inField(c); }));
    EXPECT_TRUE(fillRegion(grid, {21, 5}).empty());
    EXPECT_TRUE(fillRegion(grid, {0, 5}).empty());
    EXPECT_TRUE(fillRegion(grid, {5, 22}).empty());
}

}  // namespace
}  // namespace trellin
