// SPDX-License-Identifier: MIT
#include "level/formats/level_code.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <vector>

#include "level/grid/material.h"

namespace trellin {
namespace {

// Fills the field from s1..s400 (row by row) given as runs of (value, count).
MapGrid fieldOfRuns(std::initializer_list<std::pair<int, int>> runs) {
    MapGrid grid;
    // j counts cells from 0 in reading order, so j % 20 + 1 is the column and j / 20 + 1 the row:
    // j = 121 lands in column 2 of row 7.
    int j = 0;
    for (auto [value, count] : runs) {
        for (int k = 0; k < count; ++k, ++j) grid.set(j % 20 + 1, j / 20 + 1, value);
    }
    // The runs of a case have to add up to the 20 x 20 field; a miscounted case shows up here and
    // not just as a puzzling difference in the code.
    EXPECT_EQ(j, 400);
    return grid;
}

// The integers of a level code, checking that each is followed by a comma.
std::vector<std::int64_t> tokens(const std::string& code) {
    // The values are 64 bits wide because a marker is the cell value plus 20, which passes the
    // 32-bit range for cells near INT32_MAX.
    std::vector<std::int64_t> out;
    std::size_t pos = 0;
    while (pos < code.size()) {
        const std::size_t comma = code.find(',', pos);
        EXPECT_NE(comma, std::string::npos);
        std::int64_t v = 0;
        const auto res = std::from_chars(code.data() + pos, code.data() + comma, v);
        // from_chars stops at the first character it can't use, so ending exactly on the comma
        // means no stray characters followed the number.
        EXPECT_EQ(res.ptr, code.data() + comma) << code.substr(pos);
        out.push_back(v);
        pos = comma + 1;
    }
    return out;
}

TEST(LevelCode, Examples) {
    struct Case {
        const char* name;
        MapGrid grid;
        std::string code;
    };
    // A lone cell is written as its value, a run as value + 20 and a count. A count stops at 121
    // and the rest follows as a new pair: 400 zeros give 121 + 121 + 121 + 37. When another value
    // follows a run of exactly 121 or 242, a pair with count 0 comes first, as in 20,121,20,0,5.
    const Case cases[] = {
        {"empty field", MapGrid{}, "20,121,20,121,20,121,20,37,"},
        {"concrete floor", fieldOfRuns({{0, 380}, {6, 20}}), "20,121,20,121,20,121,20,17,26,20,"},
        {"121 zeros", fieldOfRuns({{0, 121}, {5, 1}, {6, 278}}),
         "20,121,20,0,5,26,121,26,121,26,36,"},
        {"122 zeros", fieldOfRuns({{0, 122}, {5, 1}, {6, 277}}),
         "20,121,20,1,5,26,121,26,121,26,35,"},
        {"242 zeros", fieldOfRuns({{0, 242}, {5, 1}, {6, 157}}),
         "20,121,20,121,20,0,5,26,121,26,36,"},
        {"mixed start", fieldOfRuns({{5, 2}, {1, 1}, {5, 2}, {6, 395}}),
         "25,2,1,25,2,26,121,26,121,26,121,26,32,"},
        {"last 120 zeros", fieldOfRuns({{6, 280}, {0, 120}}), "26,121,26,121,26,38,20,120,"},
        {"final cell differs", fieldOfRuns({{6, 399}, {0, 1}}), "26,121,26,121,26,121,26,36,0,"},
        {"unknown value", fieldOfRuns({{7, 1}, {0, 397}, {7, 2}}),
         "7,20,121,20,121,20,121,20,34,27,2,"},
        {"two bricks", fieldOfRuns({{-2, 1}, {5, 2}, {-2, 1}, {0, 396}}),
         "-2,25,2,-2,20,121,20,121,20,121,20,33,"},
    };
    for (const Case& c : cases) EXPECT_EQ(levelCode(c.grid), c.code) << c.name;
}

TEST(LevelCode, FirstRowExample) {
    MapGrid grid;
    const int row[] = {-6, 0, 0, 5, 5, 5, 0};
    for (int x = 1; x <= 7; ++x) grid.set(x, 1, row[x - 1]);
    // A different value in column 8 keeps the zero in column 7 a single cell; otherwise it would
    // join the zeros after it and be written as a run with marker 20.
    grid.set(8, 1, 1);
    EXPECT_EQ(levelCode(grid).substr(0, 16), "-6,20,2,25,3,0,1");
}

TEST(LevelCode, BorderNeverInfluencesTheCode) {
    MapGrid grid;
    const std::string plain = levelCode(grid);
    // Reaching 22 fills columns and rows 21 and 22 completely, corners included, while the 20 x 20
    // field stays zero.
    for (int i = 1; i <= 22; ++i) {
        grid.set(21, i, 5);
        grid.set(i, 21, -6);
        grid.set(22, i, 2);
        grid.set(i, 22, 6);
    }
    EXPECT_EQ(levelCode(grid), plain);
}

TEST(LevelCode, ExtremeValuesGetExactMarkers) {
    MapGrid grid = fieldOfRuns({{INT32_MAX, 2}, {INT32_MIN, 1}, {0, 397}});
    // INT32_MAX + 20 is 2147483667, so the sum must not wrap at 32 bits. INT32_MIN stands alone
    // here and is written without the 20.
    EXPECT_EQ(levelCode(grid).substr(0, 36), "2147483667,2,-2147483648,20,121,20,1");
}

// Material codes (-6..6) and run markers (14..26) do not overlap, so a field of
// materials expands unambiguously: a marker and its count, or a single cell.
std::vector<std::int32_t> expand(const std::vector<std::int64_t>& toks) {
    std::vector<std::int32_t> cells;
    for (std::size_t t = 0; t < toks.size(); ++t) {
        // The lowest marker is -6 + 20 = 14 and the highest material is 6, so one comparison tells
        // a cell from a marker.
        if (toks[t] < 14) {
            // Two equal neighbours always form a run, never two single cells.
            EXPECT_TRUE(cells.empty() || cells.back() != toks[t]) << "split run at " << t;
            cells.push_back(static_cast<std::int32_t>(toks[t]));
            continue;
        }
        EXPECT_LT(t + 1, toks.size());
        const std::int64_t count = t + 1 < toks.size() ? toks[++t] : 0;
        // Zero is a legal count: it closes a run whose length is a multiple of 121, and adds no
        // cells below.
        EXPECT_GE(count, 0);
        EXPECT_LE(count, 121);
        // t now stands on the count, so the marker is one token back; 26 gives cells of value 6.
        cells.insert(cells.end(), static_cast<std::size_t>(count),
                     static_cast<std::int32_t>(toks[t - 1] - 20));
    }
    return cells;
}

TEST(LevelCode, RandomFieldsExpandBackToTheirCells) {
    // The fixed seed makes the engine produce the same sequence in each run, so a failing round
    // can be repeated.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 2000; ++round) {
        MapGrid grid;
        std::vector<std::int32_t> cells;
        // Long runs are likely so that chunk boundaries get exercised.
        const int runBias = round % 4;
        std::int32_t value = 0;
        for (int j = 0; j < 400; ++j) {
            // The chance of drawing a new value is 3, 2, 1 or 0 in 10 as runBias goes from 0 to 3.
            // At 3 the value stays 0, so every fourth round is an empty field.
            if (std::uniform_int_distribution<int>(0, 9)(rng) >= 7 + runBias) {
                value = materialAt(std::uniform_int_distribution<int>(0, 9)(rng)).code;
            }
            cells.push_back(value);
            grid.set(j % 20 + 1, j / 20 + 1, value);
        }
        const std::string code = levelCode(grid);
        // The order matters: back() needs a non-empty string, and the closing comma guarantees
        // that each search in tokens() finds one.
        ASSERT_FALSE(code.empty());
        ASSERT_EQ(code.back(), ',');
        ASSERT_EQ(code.find_first_not_of("-0123456789,"), std::string::npos) << code;
        EXPECT_EQ(expand(tokens(code)), cells) << code;
    }
}

}  // namespace
}  // namespace trellin
