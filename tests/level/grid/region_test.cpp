// SPDX-License-Identifier: MIT
#include "level/grid/region.h"

#include <gtest/gtest.h>

#include <string>

#include "level/text/level_error.h"

namespace trellin {
namespace {

// Every cell of columns and rows 1 to 22 holds a value of its own: 100 x + y.
MapGrid numbered() {
    MapGrid grid;
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        // y stays below 100, so a value tells where it came from: 1605 is column 16, row 5. The
        // column is in the hundreds here.
        for (int x = 1; x <= MapGrid::kSize; ++x) grid.set(x, y, 100 * x + y);
    }
    return grid;
}

// Column and row 21 and 22 as `numbered()` has them.
void expectBorderKept(const MapGrid& grid) {
    for (int i = 1; i <= MapGrid::kSize; ++i) {
        // kStored is 21, so for each i this checks two columns and two rows, over their full
        // length of 22 cells.
        for (int edge = MapGrid::kStored; edge <= MapGrid::kSize; ++edge) {
            EXPECT_EQ(grid.at(edge, i), 100 * edge + i) << edge << "," << i;
            EXPECT_EQ(grid.at(i, edge), 100 * i + edge) << i << "," << edge;
        }
    }
}

TEST(Region, BetweenAnyTwoCornersIsOnTheField) {
    // The corners may come in any order; the smaller column and row go to the first corner, each
    // axis on its own.
    EXPECT_EQ(regionBetween({5, 9}, {2, 3}), (Region{{2, 3}, {5, 9}}));
    // Corners off the field are brought to the nearest field cell, here (1, 20) and (20, 1), which
    // span everything.
    EXPECT_EQ(regionBetween({0, 25}, {21, -4}), wholeField());
    EXPECT_EQ(regionBetween({7, 7}, {7, 7}).width(), 1);
    EXPECT_EQ(nearestFieldCell({0, 25}), (Cell{1, 20}));
    EXPECT_EQ(nearestFieldCell({7, 3}), (Cell{7, 3}));
}

TEST(Region, CopyThenPasteNearTheEdgeIsCutOff) {
    MapGrid grid = numbered();
    const Block block = copyBlock(grid, {{2, 3}, {4, 4}});
    // Width, height, then the values row by row: row 3 of columns 2 to 4, then row 4.
    EXPECT_EQ(block, (Block{3, 2, {203, 303, 403, 204, 304, 404}}));

    // Of three columns and two rows just two columns and one row fit at (19, 20). The returned
    // region is the part written, not the size of the block.
    EXPECT_EQ(pasteBlock(grid, block, {19, 20}), (Region{{19, 20}, {20, 20}}));
    EXPECT_EQ(grid.at(19, 20), 203);
    EXPECT_EQ(grid.at(20, 20), 303);
    EXPECT_EQ(grid.at(19, 19), 1919);
    expectBorderKept(grid);

    // Starting in column 21 leaves nothing on the field, and an empty block has nothing to write;
    // both give no region.
    EXPECT_EQ(pasteBlock(grid, block, {21, 1}), std::nullopt);
    EXPECT_EQ(pasteBlock(grid, Block{}, {1, 1}), std::nullopt);
}

TEST(Region, FlipsMirrorOnlyTheRegion) {
    MapGrid grid = numbered();
    flipRegion(grid, {{2, 2}, {4, 3}}, Flip::LeftToRight);
    // The copy is one column wider on each side, so 102 and 502 show that the neighbours stayed.
    // Inside, 202, 302, 402 became 402, 302, 202.
    EXPECT_EQ(copyBlock(grid, {{1, 2}, {5, 3}}),
              (Block{5, 2, {102, 402, 302, 202, 502, 103, 403, 303, 203, 503}}));
    // The same flip again restores the numbered grid, which the expectations for the whole field
    // below rely on.
    flipRegion(grid, {{2, 2}, {4, 3}}, Flip::LeftToRight);
    flipRegion(grid, wholeField(), Flip::TopToBottom);
    EXPECT_EQ(grid.at(1, 1), 120);
    EXPECT_EQ(grid.at(20, 20), 2001);
    // Row y swaps with row 21 - y, so row 10 now holds the value of row 11, 711.
    EXPECT_EQ(grid.at(7, 10), 711);
    expectBorderKept(grid);
}

TEST(Region, MoveLeavesTheVacatedValueAndStopsAtTheEdge) {
    MapGrid grid = numbered();
    // The arguments after the region are the step right, the step down and the value left in
    // vacated cells.
    EXPECT_EQ(moveRegion(grid, {{2, 2}, {3, 3}}, 1, 0, 0), (Region{{3, 2}, {4, 3}}));
    // Old and new place share column 3. Column 2 gets the 0, and 202 and 302 move on unharmed,
    // which needs the source to be read before it is overwritten. 402 is lost under the moved
    // cells.
    EXPECT_EQ(copyBlock(grid, {{1, 2}, {5, 3}}),
              (Block{5, 2, {102, 0, 202, 302, 502, 103, 0, 203, 303, 503}}));

    const MapGrid before = grid;
    // Unlike a paste, a move that would cross the edge isn't cut off: it is refused as a whole and
    // changes nothing.
    EXPECT_EQ(moveRegion(grid, {{19, 1}, {20, 2}}, 1, 0, 0), std::nullopt);
    EXPECT_EQ(moveRegion(grid, {{1, 1}, {2, 2}}, 0, -1, 0), std::nullopt);
    EXPECT_EQ(grid, before);
    EXPECT_EQ(moveRegion(grid, {{19, 19}, {19, 19}}, 1, 1, 0), (Region{{20, 20}, {20, 20}}));
    EXPECT_EQ(grid.at(20, 20), 1919);
    expectBorderKept(grid);
}

TEST(Region, ShiftWrapsRoundEveryEdge) {
    struct Case {
        int dx, dy;
        Cell from, to;  // a value at `from` goes to `to`
    };
    const Case cases[] = {
        {1, 0, {20, 5}, {1, 5}},  {-1, 0, {1, 5}, {20, 5}}, {0, 1, {5, 20}, {5, 1}},
        {0, -1, {5, 1}, {5, 20}}, {1, 0, {4, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        MapGrid grid = numbered();
        shiftField(grid, c.dx, c.dy);
        // Shifting right by one takes 2005 from (20, 5) to (1, 5). The wrap goes round 20 cells,
        // so column and row 21 take no part.
        EXPECT_EQ(grid.at(c.to.x, c.to.y), 100 * c.from.x + c.from.y) << c.dx << "," << c.dy;
        expectBorderKept(grid);
        // Nothing is lost in the wrap, so the opposite shift must bring back the starting grid.
        shiftField(grid, -c.dx, -c.dy);
        EXPECT_EQ(grid, numbered());
    }
}

TEST(Region, TextAndRecordRoundTrip) {
    const Block block{3, 2, {0, -5, 2147483647, -2147483648, 7, 12}};
    EXPECT_EQ(blockText(block), "0,-5,2147483647\n-2147483648,7,12\n");
    EXPECT_EQ(parseBlockText(blockText(block)), block);
    EXPECT_EQ(parseBlockRecord(blockRecord(block)), block);
    // Spaces and tabs around a value and the CR before an LF are dropped, and blank lines at the
    // end don't count as rows.
    EXPECT_EQ(parseBlockText(" 1 ,\t2\r\n3,4\r\n\n  \n"), (Block{2, 2, {1, 2, 3, 4}}));
    EXPECT_EQ(parseBlockText("9"), (Block{1, 1, {9}}));
}

TEST(Region, MalformedTextSaysWhatIsWrong) {
    const std::string tooWide = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
    std::string tooTall;
    for (int i = 0; i < 21; ++i) tooTall += "1\n";
    // The message keeps 20 bytes of a value: here they end inside "я".
    const std::string cyrillicAtTheCut = std::string(19, 'a') + "я";
    struct Case {
        std::string text;
        std::string message;
    };
    // The row count is checked before the values, so the x in row 22 isn't what gets reported; the
    // blank lines after it aren't counted. One CR belongs to the line end, so a second one stays
    // as a bad value. A quoted value is cut at 20 bytes without splitting a character: 18 letters
    // and the two-byte я fit exactly, while 18 and the three-byte € don't.
    const Case cases[] = {
        {"", "Cannot paste: there are no cells to paste"},
        {" \n\r\n", "Cannot paste: there are no cells to paste"},
        {"1,2\n3\n", "Cannot paste: row 2 has 1 value, and row 1 has 2"},
        {"1,2\n\n3,4", "Cannot paste: row 2 is empty"},
        {"1,x\n",
         "Cannot paste: \"x\" in row 1, column 2 is not a whole number from -2147483648 "
         "to 2147483647"},
        {"1,,2",
         "Cannot paste: \"\" in row 1, column 2 is not a whole number from -2147483648 to "
         "2147483647"},
        {"2147483648",
         "Cannot paste: \"2147483648\" in row 1, column 1 is not a whole number "
         "from -2147483648 to 2147483647"},
        {"1.5",
         "Cannot paste: \"1.5\" in row 1, column 1 is not a whole number from "
         "-2147483648 to 2147483647"},
        {tooWide, "Cannot paste: row 1 has 21 values, and the field has 20 columns"},
        {tooTall, "Cannot paste: the text has 21 rows, and the field has 20"},
        {tooTall + "x\r\n \t\r\n\n", "Cannot paste: the text has 22 rows, and the field has 20"},
        {"1\n\r\r\n",
         "Cannot paste: \"\r\" in row 2, column 1 is not a whole number from "
         "-2147483648 to 2147483647"},
        {"1\n" + cyrillicAtTheCut, "Cannot paste: \"" + std::string(19, 'a') +
                                       "…\" in row 2, column 1 is not a whole "
                                       "number from -2147483648 to 2147483647"},
        {std::string(18, 'a') + "€", "Cannot paste: \"" + std::string(18, 'a') +
                                         "…\" in row 1, column 1 is not a whole "
                                         "number from -2147483648 to 2147483647"},
        {std::string(18, 'b') + "я,", "Cannot paste: \"" + std::string(18, 'b') +
                                          "я\" in row 1, column 1 is not a whole "
                                          "number from -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) {
        try {
            parseBlockText(c.text);
            // Reached when nothing was thrown; it records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const LevelError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The first line must be exactly two sizes, and the cells after it must match them. The list
    // has missing cells, one cell where two are announced, a size that is no number, and one size,
    // a trailing comma or three sizes in place of two.
    for (const char* record : {"1,2\n", "2,1\n5\n", "x\n5\n", "5\n", "1,1,\n5\n", "1,1,1\n5\n"}) {
        EXPECT_THROW(parseBlockRecord(record), LevelError) << record;
    }
}

}  // namespace
}  // namespace trellin
