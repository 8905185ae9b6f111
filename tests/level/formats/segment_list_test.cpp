// SPDX-License-Identifier: MIT
#include "level/formats/segment_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trellin {
namespace {

// Both ends are included, so from 3 to 7 sets five cells. fillColumn works the same way, with the
// fixed column given first.
void fillRow(MapGrid& g, int row, int from, int to, int code) {
    for (int x = from; x <= to; ++x) g.set(x, row, code);
}
void fillColumn(MapGrid& g, int column, int from, int to, int code) {
    for (int y = from; y <= to; ++y) g.set(column, y, code);
}

TEST(SegmentList, EmptyAndUnlistedCodesGiveNothing) {
    MapGrid grid;
    EXPECT_EQ(segmentList(grid), "");
    // The codes 7, 3 and -1 belong to none of the nine passes, so even long runs of them leave the
    // list empty.
    fillRow(grid, 3, 1, 20, 7);
    fillColumn(grid, 4, 1, 20, 3);
    grid.set(5, 5, -1);
    EXPECT_EQ(segmentList(grid), "");
}

TEST(SegmentList, SingleShapes) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*build)(MapGrid&);
        const char* expected;
    };
    // A record is first cell, last cell, line, direction (0 along a row, 1 down a column) and
    // code. A run is written when a different cell follows it at position 21 or before, so a rope
    // over columns 12 to 20 counts and bricks over 19 to 21 don't. Row 21 is still scanned as a
    // line of its own. Ladders are read by column, so two side by side give two records.
    const Case cases[] = {
        {"bricks", [](MapGrid& g) { fillRow(g, 4, 3, 7, 5); }, "3,7,4,0,5,"},
        {"one brick", [](MapGrid& g) { g.set(7, 3, 5); }, "7,7,3,0,5,"},
        {"ladder", [](MapGrid& g) { fillColumn(g, 10, 2, 9, 2); }, "2,9,10,1,2,"},
        {"rope to the edge", [](MapGrid& g) { fillRow(g, 2, 12, 20, 1); }, "12,20,2,0,1,"},
        {"player", [](MapGrid& g) { g.set(1, 1, -6); }, "1,1,1,0,-6,"},
        {"brick at column 21", [](MapGrid& g) { g.set(21, 6, 5); }, ""},
        {"bricks 19 to 21", [](MapGrid& g) { fillRow(g, 6, 19, 21, 5); }, ""},
        {"rescue into row 21", [](MapGrid& g) { fillColumn(g, 3, 15, 21, -3); }, ""},
        {"row 21 horizontal", [](MapGrid& g) { fillRow(g, 21, 2, 4, 6); }, "2,4,21,0,6,"},
        {"column 21 vertical", [](MapGrid& g) { fillColumn(g, 21, 2, 4, 2); }, "2,4,21,1,2,"},
        {"two on one row",
         [](MapGrid& g) {
             fillRow(g, 5, 2, 4, -4);
             fillRow(g, 5, 6, 8, -4);
         },
         "2,4,5,0,-4,6,8,5,0,-4,"},
        {"ladder is not horizontal", [](MapGrid& g) { fillRow(g, 5, 2, 3, 2); },
         "5,5,2,1,2,5,5,3,1,2,"},
        {"row 22 and column 22 unread",
         [](MapGrid& g) {
             fillRow(g, 22, 1, 22, 5);
             fillColumn(g, 22, 1, 22, 2);
         },
         ""},
    };
    for (const Case& c : cases) {
        MapGrid grid;
        c.build(grid);
        EXPECT_EQ(segmentList(grid), c.expected) << c.name;
    }
}

TEST(SegmentList, PassOrderThenLineThenPosition) {
    MapGrid grid;
    fillRow(grid, 4, 3, 7, 5);
    fillColumn(grid, 10, 2, 9, 2);
    fillRow(grid, 2, 12, 20, 1);
    grid.set(1, 1, -6);
    // The code's place in the pass order decides first: the player leads, then come bricks, rope
    // and ladder, whatever order they were placed in.
    EXPECT_EQ(segmentList(grid), "1,1,1,0,-6,3,7,4,0,5,12,20,2,0,1,2,9,10,1,2,");

    MapGrid all;
    const int order[] = {-3, 2, -2, 1, 6, -4, 5, -5, -6};  // reverse of the listing order
    // The codes lie on a diagonal from (1, 9) to (9, 1), each alone in its row and column, so each
    // gives exactly one record of length 1.
    for (int i = 0; i < 9; ++i) all.set(i + 1, 9 - i, order[i]);
    EXPECT_EQ(segmentList(all),
              "9,9,1,0,-6,8,8,2,0,-5,7,7,3,0,5,6,6,4,0,-4,5,5,5,0,6,4,4,6,0,1,3,3,7,0,-2,"
              "8,8,2,1,2,9,9,1,1,-3,");
}

}  // namespace
}  // namespace trellin

namespace trellin {
namespace {

// The nine passes written out plainly, one scan per code and direction.
std::string ninePasses(const MapGrid& g) {
    // The order of this table is the order of the output, and true marks the two codes that are
    // scanned down columns.
    const std::pair<int, bool> passes[] = {{-6, false}, {-5, false}, {5, false},
                                           {-4, false}, {6, false},  {1, false},
                                           {-2, false}, {2, true},   {-3, true}};
    std::string out;
    for (auto [code, vertical] : passes) {
        for (int line = 1; line <= 21; ++line) {
            // Starting afresh on each line drops a run that is still open after cell 21.
            int start = 0;
            for (int i = 1; i <= 21; ++i) {
                const int cell = vertical ? g.at(line, i) : g.at(i, line);
                if (cell != code && start != 0) {
                    // The current cell is the first one past the run, so the run ends at i - 1.
                    // Bricks in columns 3 to 7 of row 4 open at 3 and are written at i = 8 as
                    // 3,7,4,0,5.
                    out += std::to_string(start) + "," + std::to_string(i - 1) + "," +
                           std::to_string(line) + "," + (vertical ? "1" : "0") + "," +
                           std::to_string(code) + ",";
                    start = 0;
                }
                if (cell == code && start == 0) start = i;
            }
        }
    }
    return out;
}

TEST(SegmentList, MatchesNinePlainPassesOnRandomMaps) {
    std::mt19937 rng(1904);
    for (int round = 0; round < 3000; ++round) {
        MapGrid g;
        // Few distinct values per map so that long runs and runs into the border occur.
        const int spread = 1 + round % 13;
        std::uniform_int_distribution<int> value(-6, -6 + spread);
        for (int y = 1; y <= 22; ++y) {
            // Rows and columns 21 and 22 are filled too, so the border's effect on runs is
            // compared as well.
            for (int x = 1; x <= 22; ++x) g.set(x, y, value(rng));
        }
        ASSERT_EQ(segmentList(g), ninePasses(g)) << "round " << round;
    }
}

}  // namespace
}  // namespace trellin
