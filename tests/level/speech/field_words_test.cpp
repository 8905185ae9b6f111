// SPDX-License-Identifier: MIT
#include "level/speech/field_words.h"

#include <gtest/gtest.h>

#include "tests/support/reach_maps.h"

namespace trellin {
namespace {

TEST(FieldWords, Places) {
    const std::vector<std::pair<Region, std::string>> cases = {
        {{{3, 5}, {3, 5}}, "column 3, row 5"},
        {{{3, 19}, {7, 19}}, "columns 3 to 7, row 19"},
        {{{4, 2}, {4, 6}}, "column 4, rows 2 to 6"},
        {{{2, 5}, {4, 6}}, "columns 2 to 4, rows 5 to 6"},
    };
    for (const auto& [region, words] : cases) EXPECT_EQ(placeWords(region), words);
    EXPECT_EQ(blockWords("pasted", {{2, 5}, {4, 6}}), "pasted 3 by 2, columns 2 to 4, rows 5 to 6");
    EXPECT_EQ(boundsOf({{5, 2}, {3, 9}, {4, 4}}), (Region{{3, 2}, {5, 9}}));
    EXPECT_EQ(materialWords(5), "5 кирпичи");
    EXPECT_EQ(materialWords(99), "code 99");
}

TEST(FieldWords, RowsAndColumnsAsRuns) {
    MapGrid g;
    for (int x = 1; x <= 8; ++x) g.set(x, 5, 5);
    g.set(9, 5, 2);
    g.set(20, 5, 99);
    g.set(3, 20, 6);
    EXPECT_EQ(rowWords(g, 5),
              "row 5: 5 кирпичи 1 to 8, 2 лестница 9, 0 пробел 10 to 19, code 99 20");
    EXPECT_EQ(rowWords(g, 1), "row 1: 0 пробел 1 to 20");
    EXPECT_EQ(columnWords(g, 3),
              "column 3: 0 пробел 1 to 4, 5 кирпичи 5, 0 пробел 6 to 19, 6 бетон 20");
    // Column and row 21 are not the field's.
    g.set(21, 5, 6);
    g.set(3, 21, 6);
    EXPECT_EQ(rowWords(g, 5),
              "row 5: 5 кирпичи 1 to 8, 2 лестница 9, 0 пробел 10 to 19, code 99 20");
    EXPECT_EQ(columnWords(g, 3),
              "column 3: 0 пробел 1 to 4, 5 кирпичи 5, 0 пробел 6 to 19, 6 бетон 20");
}

TEST(FieldWords, Census) {
    MapGrid g;
    EXPECT_EQ(censusWords(g), "no player; no enemy; no box; no rescue ladder");
    g.set(3, 20, -6);
    g.set(1, 1, -5);
    g.set(2, 2, -2);
    g.set(4, 4, -3);
    EXPECT_EQ(censusWords(g), "player at column 3, row 20; 1 enemy; 1 box; 1 rescue ladder");
    g.set(5, 1, -6);
    g.set(6, 1, -5);
    g.set(7, 1, -2);
    g.set(8, 1, -3);
    g.set(21, 1, -2);  // outside the field: not counted
    EXPECT_EQ(censusWords(g),
              "2 players, at column 5, row 1 and column 3, row 20; 2 enemies; 2 boxes; "
              "2 rescue ladders");
}

TEST(FieldWords, CensusCountsARescueLadderAsOneRunOfCells) {
    struct Case {
        std::vector<Cell> rescue;
        const char* said;
    };
    const std::vector<Case> cases = {
        {{{4, 1}, {4, 2}, {4, 3}, {4, 4}}, "1 rescue ladder, 4 cells"},
        {{{4, 17}, {4, 18}, {4, 19}, {4, 20}, {9, 5}}, "2 rescue ladders, 5 cells"},
        // Side by side they are two ladders; row 21 is outside the field.
        {{{1, 20}, {2, 20}}, "2 rescue ladders"},
        {{{7, 20}, {7, 21}}, "1 rescue ladder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        MapGrid g;
        for (const Cell cell : c.rescue) g.set(cell.x, cell.y, -3);
        EXPECT_EQ(censusWords(g), std::string("no player; no enemy; no box; ") + c.said);
    }
}

TEST(FieldWords, NextDifferentCellIsASpreadsheetsCtrlArrow) {
    const MapGrid g = drawn(std::vector<std::string>{"....##..", "........................"} +
                            repeated("....................", 18));
    struct Case {
        Cell from;
        int dx, dy;
        Cell to;
    };
    const std::vector<Case> cases = {
        {{1, 1}, 1, 0, {5, 1}},    // space on to the first brick
        {{5, 1}, 1, 0, {7, 1}},    // bricks on to the space after them
        {{7, 1}, 1, 0, {9, 1}},    // into the concrete drawn past the row's end
        {{9, 1}, 1, 0, {20, 1}},   // all concrete to the edge: the edge
        {{20, 1}, 1, 0, {20, 1}},  // at the edge already
        {{5, 1}, -1, 0, {4, 1}},
        {{5, 3}, 0, -1, {5, 1}},  // up from space: the brick above row 2's space
        {{5, 1}, 0, 1, {5, 2}},
        {{1, 2}, 0, 1, {1, 20}},  // space all the way down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " by " << c.dx << "," << c.dy);
        EXPECT_EQ(nextDifferentCell(g, c.from, c.dx, c.dy), c.to);
    }
}

}  // namespace
}  // namespace trellin
