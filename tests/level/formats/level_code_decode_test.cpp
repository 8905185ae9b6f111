// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "level/formats/level_code.h"
#include "level/grid/material.h"
#include "level/text/level_error.h"
#include "tests/support/error_of.h"
#include "tests/support/random_map.h"

namespace trellin {
namespace {

// The field of `grid` alone: column and row 21 cleared, as a level code carries it.
MapGrid fieldOf(const MapGrid& grid) {
    // A new grid is all zero, so copying columns and rows 1 to 20 leaves the 21st of each empty.
    MapGrid field;
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) field.set(x, y, grid.at(x, y));
    }
    return field;
}

std::string decodeError(std::string_view text) {
    // Returns the message of the LevelError, which lets the table below compare complete texts.
    return errorOf<LevelError>([&] { decodeLevelCode(text); });
}

TEST(DecodeLevelCode, EmptyFieldAndConcreteFloor) {
    // A run is a marker, 20 plus the material, followed by a count of at most 121. Three runs of
    // 121 and one of 37 make the 400 cells.
    EXPECT_EQ(decodeLevelCode("20,121,20,121,20,121,20,37,"), MapGrid{});

    MapGrid floor;
    for (int x = 1; x <= 20; ++x) floor.set(x, 20, 6);
    // 3 × 121 + 17 = 380 spaces fill rows 1 to 19, and marker 26 with count 20 lays material 6
    // along row 20.
    EXPECT_EQ(decodeLevelCode("20,121,20,121,20,121,20,17,26,20,"), floor);
}

TEST(DecodeLevelCode, SingleCellsRunsAndChunksOfZero) {
    // 5 5 1 5 5, then 6 up to cell 399 with a count-0 chunk after 121, and a final 0.
    const MapGrid g = decodeLevelCode("25,2,1,25,2,26,121,26,0,26,121,26,121,26,31,0,");
    // 25,2 gives two bricks, the plain 1 a single cell and 25,2 two more bricks, so the first six
    // cells end with the start of the run of 6.
    const std::int32_t start[] = {5, 5, 1, 5, 5, 6};
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(g.at(x, 1), start[x - 1]) << x;
    // Cells are numbered row by row, so column 19 of row 20 is cell 19 × 20 + 19 = 399, the last
    // one of the run.
    EXPECT_EQ(g.at(19, 20), 6);
    EXPECT_EQ(g.at(20, 20), 0);
    EXPECT_EQ(g.at(21, 1), 0);
    EXPECT_EQ(g.at(1, 21), 0);
}

TEST(DecodeLevelCode, SurroundingBlanksAndOneLineBreak) {
    const std::string code = "20,121,20,121,20,121,20,37,";
    // Blanks may stand on both sides of the line break, but a second break is an error, as the
    // table in the next test shows.
    for (const std::string& text : {"  " + code, code + "\n", code + "\r\n", code + "\r",
                                    "\t " + code + " \t\r\n", code + " \n "}) {
        EXPECT_EQ(decodeLevelCode(text), MapGrid{}) << text;
    }
}

TEST(DecodeLevelCode, MalformedCodesNameWhatAndWhere) {
    // These 27 characters fill the field exactly, so whatever is appended starts at column 28.
    const std::string full = "20,121,20,121,20,121,20,37,";
    struct Case {
        std::string text;
        std::string message;
    };
    // Columns count from 1 and include leading blanks, so the text in "  abc" is at column 3.
    // Quoted text is cut after 24 characters, and bytes from the upper half of the page are shown
    // as their letters. A total over 400 is reported at the number that crosses it: 363 + 38 = 401
    // points to the count at column 25.
    const Case cases[] = {
        {"", "The level code is empty"},
        {" \t\r\n", "The level code is empty"},
        {"20,121,7,", "'7' at column 8 is neither a material code nor a run marker"},
        {"3,", "'3' at column 1 is neither a material code nor a run marker"},
        {"27,2,", "'27' at column 1 is neither a material code nor a run marker"},
        {"05,", "'05' at column 1 is neither a material code nor a run marker"},
        {"+5,", "'+5' at column 1 is neither a material code nor a run marker"},
        {"5 ,", "'5 ' at column 1 is neither a material code nor a run marker"},
        {"abcdefghijklmnopqrstuvwxyz,",
         "'abcdefghijklmnopqrstuvwx...' at column 1 is neither a material code nor a run marker"},
        {"\xe4\xfb\xf0\xe0,", "'дыра' at column 1 is neither a material code nor a run marker"},
        {"20,121,,", "Missing number before ',' at column 8"},
        {"20,121,20,", "Run marker '20' at column 8 has no count"},
        {"20,,", "Run marker '20' at column 1 has no count"},
        {"20,-3,", "Count '-3' at column 4 is negative"},
        {"20,-99999999999999999999,", "Count '-99999999999999999999' at column 4 is negative"},
        {"20,122,", "Count '122' at column 4 is more than 121"},
        {"20,99999999999999999999,", "Count '99999999999999999999' at column 4 is more than 121"},
        {"20,x,", "Count 'x' at column 4 is not a number"},
        {"20,+5,", "Count '+5' at column 4 is not a number"},
        {"20,121,20,121,20,121,20,36,", "The level code ends after cell 399 of 400"},
        {"5,", "The level code ends after cell 1 of 400"},
        {full + "0,", "The cells add up to 401 at column 28, more than the 400 of the field"},
        {"20,121,20,121,20,121,20,38,",
         "The cells add up to 401 at column 25, more than the 400 of the field"},
        {full + "x", "'x' at column 28 comes after the last ','"},
        {"20,121,20,121,20,121,20,37", "'37' at column 25 comes after the last ','"},
        {full + "\n\n", "'\n' at column 28 comes after the last ','"},
        {"  abc", "'abc' at column 3 is not followed by ','"},
        {"\n" + full, "'\n20' at column 1 is neither a material code nor a run marker"},
        // A NUL byte is shown, not taken as the end of the message.
        {std::string("20\0,121,", 8),
         "'20\u2400' at column 1 is neither a material code nor a run marker"},
        {std::string("20,\0\0,", 6), "Count '\u2400\u2400' at column 4 is not a number"},
        {std::string("20,121,\0", 8) + std::string(30, 'x'),
         "'\u2400xxxxxxxxxxxxxxxxxxxxxxx...' at column 8 comes after the last ','"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeError(c.text), c.message) << c.text;
}

TEST(DecodeLevelCode, InvertsLevelCodeOnRandomMaterialMaps) {
    // The fixed seed gives the same maps on each run, so a failure can be repeated.
    std::mt19937 rng(2024);
    // The run limits range from single cells up to the whole field, which allows runs over 121
    // that a code has to split into several chunks.
    for (int maxRun : {1, 3, 30, 400}) {
        for (int i = 0; i < 500; ++i) {
            const MapGrid grid = randomMaterialMap(rng, maxRun, MapGrid::kStored);
            const std::string code = levelCode(grid);
            // The maps are filled to their stored size, beyond what a code carries, so the decoded
            // grid is compared with the field part alone.
            ASSERT_EQ(decodeLevelCode(code), fieldOf(grid)) << code;
        }
    }
}

}  // namespace
}  // namespace trellin
