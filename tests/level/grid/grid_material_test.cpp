// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"

namespace trellin {
namespace {

TEST(MapGrid, FreshGridIsZeroEverywhereIncludingBorders) {
    const MapGrid grid;
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) EXPECT_EQ(grid.at(x, y), 0) << x << "," << y;
    }
}

TEST(MapGrid, CellsAreIndependentAndKeepAnyValue) {
    MapGrid grid;
    EXPECT_TRUE(grid.set(3, 4, 7));
    EXPECT_TRUE(grid.set(22, 22, INT32_MIN));
    EXPECT_TRUE(grid.set(1, 22, INT32_MAX));
    EXPECT_EQ(grid.at(3, 4), 7);
    // The mirrored position must stay 0; a grid that mixed up column and row in one of the two
    // calls would show the 7 here.
    EXPECT_EQ(grid.at(4, 3), 0);
    EXPECT_EQ(grid.at(22, 22), INT32_MIN);
    EXPECT_EQ(grid.at(1, 22), INT32_MAX);
    EXPECT_EQ(grid.at(22, 1), 0);
}

TEST(MapGrid, WritesOutsideTheGridChangeNothing) {
    MapGrid grid;
    const MapGrid fresh;
    // Some of these would hit a real cell if positions were turned into a flat index without a
    // range check. With 22 cells to a row, (23, 1) would become (1, 2), and (-21, 2) would become
    // (1, 1).
    for (auto [x, y] : {std::pair{0, 1},
                        {1, 0},
                        {23, 1},
                        {1, 23},
                        {-1, -1},
                        {INT32_MIN, 5},
                        {5, INT32_MAX},
                        {-21, 2}}) {
        EXPECT_FALSE(grid.set(x, y, 99)) << x << "," << y;
        // Reading outside the grid gives 0 rather than an error, so a caller can't tell it from an
        // empty cell.
        EXPECT_EQ(grid.at(x, y), 0);
    }
    // Checks the whole grid at the end, in case a refused write landed in some other cell.
    EXPECT_EQ(grid, fresh);
}

TEST(Geometry, CellOfPointTruncatesTowardZero) {
    struct Case {
        int px, py;
        Cell cell;
    };
    // The cell is px / 16 + 1 with C++ integer division, which drops the fraction toward zero. So
    // -15 / 16 is 0 and gives column 1, while -16 gives column 0 and -32 column -1. Column 1
    // therefore takes in pixels -15 to 15. Points off the field aren't clamped.
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, {1, 1}},
             {319, 319, {20, 20}},
             {16, 15, {2, 1}},
             {-1, -1, {1, 1}},
             {-16, 320, {0, 21}},
             {-15, 335, {1, 21}},
             {-31, 336, {0, 22}},
             {-32, -47, {-1, -1}},
             {15, 16, {1, 2}},
             {304, 303, {20, 19}},
             {INT32_MAX, INT32_MIN, {INT32_MAX / 16 + 1, INT32_MIN / 16 + 1}},
         }) {
        EXPECT_EQ(cellOfPoint(c.px, c.py), c.cell) << c.px << "," << c.py;
    }
}

TEST(Geometry, SquareOfCell) {
    EXPECT_EQ(squareOfCell({1, 1}), (Square{0, 0, 16, 16}));
    // The left edge is (x - 1) * 16 and the right edge x * 16, so cell 20 spans 304 to 320 and its
    // right edge is the left edge of cell 21.
    EXPECT_EQ(squareOfCell({20, 20}), (Square{304, 304, 320, 320}));
    EXPECT_EQ(squareOfCell({21, 1}), (Square{320, 0, 336, 16}));
    // Cells off the field follow the same formula: row -1 begins at (-1 - 1) * 16 = -32.
    EXPECT_EQ(squareOfCell({0, -1}), (Square{-16, -32, 0, -16}));
}

TEST(Material, TableInPaletteOrder) {
    const std::pair<int, const char*> expected[] = {
        {-2, "-2 ящик"}, {0, "0 пробел"},     {1, "1 канат"},  {2, "2 лестница"}, {5, "5 кирпичи"},
        {6, "6 бетон"},  {-3, "-3 спасение"}, {-4, "-4 дыра"}, {-5, "-5 лох"},    {-6, "-6 you"},
    };
    // Stops here on a different count, since the loop below indexes the expected table by palette
    // position.
    ASSERT_EQ(materials().size(), std::size(expected));
    for (int p = 0; p < kMaterialCount; ++p) {
        const Material& m = materialAt(p);
        // A material stores its own position, which has to agree with its index in the table.
        EXPECT_EQ(m.position, p);
        EXPECT_EQ(m.code, expected[p].first);
        EXPECT_EQ(m.caption, expected[p].second);
        EXPECT_TRUE(tileOfCode(m.code).has_value()) << m.code;
    }
    EXPECT_EQ(materialAt(kDefaultPosition).caption, "5 кирпичи");
    // Positions run from 0 to 9; both neighbours of that range throw instead of returning some
    // material.
    EXPECT_THROW(materialAt(-1), std::out_of_range);
    EXPECT_THROW(materialAt(10), std::out_of_range);
}

TEST(Material, TilesMatchTheirPatterns) {
    // Rows drawn as text ('#' black, '.' white) for a few tiles, to check bit order.
    const char* concrete[8] = {"########", "########", "########", "########",
                               "########", "########", "########", "........"};
    const char* rope[8] = {"........", "########", "........", "........",
                           "........", "........", "........", "........"};
    const char* bricks[8] = {"##.#####", "##.#####", "##.#####", "........",
                             "#####.##", "#####.##", "#####.##", "........"};
    // Bricks are the case that settles the bit order: concrete and rope look the same mirrored
    // left to right, but the top brick row is white at column 2 alone and would turn white at
    // column 5.
    const std::pair<int, const char**> cases[] = {{6, concrete}, {1, rope}, {5, bricks}};
    for (const auto& [code, rows] : cases) {
        const Tile tile = *tileOfCode(code);
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                // isWhite takes the column first, while the drawn rows are indexed by row first.
                EXPECT_EQ(tile.isWhite(c, r), rows[r][c] == '.') << code << " " << c << "," << r;
            }
        }
    }
    EXPECT_EQ(tileOfCode(-6)->rows,
              (std::array<std::uint8_t, 8>{0x18, 0x18, 0x81, 0xC3, 0xC3, 0x81, 0x18, 0x18}));
    EXPECT_EQ(tileOfCode(-2)->rows,
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0x81, 0xBD, 0xBD, 0x81, 0xFF}));
}

TEST(Material, EveryTileIsItsBitmapByteForByte) {
    // The ten tiles, top row first, the leftmost pixel in the high bit, 1 white.
    using Rows = std::array<std::uint8_t, 8>;
    // The entries stand in palette order because the loop uses the index as the palette position
    // too.
    const std::pair<std::int32_t, Rows> tiles[] = {
        {-2, {0xFF, 0xFF, 0xFF, 0x81, 0xBD, 0xBD, 0x81, 0xFF}},
        {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {1, {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {2, {0xBD, 0x81, 0xBD, 0xBD, 0xBD, 0x81, 0xBD, 0xBD}},
        {5, {0x20, 0x20, 0x20, 0xFF, 0x04, 0x04, 0x04, 0xFF}},
        {6, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}},
        {-3, {0xA5, 0x99, 0xBD, 0xBD, 0xA5, 0x99, 0xBD, 0xBD}},
        {-4, {0xDF, 0xDF, 0xDF, 0x00, 0xFB, 0xFB, 0xFB, 0x00}},
        {-5, {0xA5, 0xAD, 0xC3, 0xEF, 0xEF, 0xE7, 0xEB, 0xEB}},
        {-6, {0x18, 0x18, 0x81, 0xC3, 0xC3, 0x81, 0x18, 0x18}},
    };
    for (std::size_t position = 0; position < std::size(tiles); ++position) {
        const auto& [code, rows] = tiles[position];
        // Guards the next line, which reads the optional.
        ASSERT_TRUE(tileOfCode(code).has_value()) << code;
        EXPECT_EQ(tileOfCode(code)->rows, rows) << code;
        const Material& material = materialAt(static_cast<int>(position));
        EXPECT_EQ(material.code, code);
        // The bitmap can be had by code or through the palette entry, and both ways must give the
        // same rows.
        EXPECT_EQ(material.tile.rows, rows) << "palette position " << position;
    }
}

TEST(Material, SpaceIsBlankWhiteAndUnknownCodesHaveNoTile) {
    EXPECT_EQ(tileOfCode(0)->rows,
              (std::array<std::uint8_t, 8>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // These are gaps between the material codes, the values just outside them and the 32-bit
    // limits. 25 is the level code's run marker for 5 and is no material itself.
    for (int code : {7, 3, 4, -1, -7, 25, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(tileOfCode(code).has_value()) << code;
    }
    std::set<std::array<std::uint8_t, 8>> distinct;
    for (const Material& m : materials()) distinct.insert(tileOfCode(m.code)->rows);
    // A set drops duplicates, so ten entries mean that no two materials look alike.
    EXPECT_EQ(distinct.size(), 10u);
}

}  // namespace
}  // namespace trellin
