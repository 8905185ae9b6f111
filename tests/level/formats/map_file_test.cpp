// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "level/files/map_input.h"
#include "level/files/safe_save.h"
#include "level/formats/map_format.h"
#include "level/text/level_error.h"
#include "tests/support/error_of.h"
#include "tests/support/sample_grids.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

// Lines joined with `end` after each.
std::string joinLines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    // The last line gets its line end too, and an empty list gives an empty text.
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return text;
}

TEST(ParseCell, AcceptedForms) {
    // Leading spaces, one sign and leading zeros are fine. After $ come hex digits in either case,
    // read as a 32-bit pattern: $1A is 16 + 10 = 26, and $FFFFFFFF is -1. The size of the number
    // sets the limit and not the count of digits, so $0000000001 is still 1.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"0", 0},
        {"12", 12},
        {" 12", 12},
        {"   -6", -6},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"$1A", 26},
        {"$1a", 26},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$7fffffff", INT32_MAX},
        {"$0000000001", 1},
        {"2147483647", INT32_MAX},
        {"-2147483647", -INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"  $0", 0},
    };
    for (const auto& [text, value] : cases) {
        const auto parsed = parseCell(text);
        // This has to stop the test, because the next line reads the optional's value.
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, value) << text;
    }
}

TEST(ParseCell, RejectedForms) {
    // Spaces are allowed in front only, tabs nowhere, and a sign can't be combined with $.
    // $100000000 is one past 32 bits. The last entry is split in two literals because a hex escape
    // takes in every hex digit after it, so the 1 would otherwise become part of \xBF.
    for (const char* text : {"",
                             " ",
                             "   ",
                             "12 ",
                             "\t12",
                             "12\t",
                             "abc",
                             "-",
                             "+",
                             "$",
                             "-$1",
                             "+$1",
                             "$G",
                             "$100000000",
                             "2147483648",
                             "-2147483649",
                             "99999999999999999999",
                             "1 2",
                             "0x10",
                             "1e3",
                             "--1",
                             "+-1",
                             " - 1",
                             "\xEF\xBB\xBF"
                             "1"}) {
        EXPECT_FALSE(parseCell(text).has_value()) << "[" << text << "]";
    }
    // The explicit length keeps the zero byte in the text; passed as a plain C string it would end
    // before it and read as a valid 1.
    EXPECT_FALSE(parseCell(std::string_view("1\0", 2)).has_value());
}

TEST(FormatMap, FreshGridIs441ZeroLines) {
    const std::string text = formatMap(MapGrid{});
    // 441 lines of three bytes each, "0" with CR and LF, make 1323.
    EXPECT_EQ(text.size(), 1323u);
    EXPECT_EQ(text, joinLines(std::vector<std::string>(441, "0")));
}

TEST(FormatMap, OrderAndNumberForms) {
    MapGrid g = numberedGrid();
    g.set(1, 1, -6);
    g.set(2, 1, 7);
    g.set(3, 1, INT32_MIN);
    g.set(22, 1, 99);  // column 22 is not stored
    std::vector<std::string> lines;
    for (int y = 1; y <= 21; ++y) {
        // The column runs fastest, so the first 21 lines are row 1. numberedGrid() holds 100 * y +
        // x, which would expose swapped axes.
        for (int x = 1; x <= 21; ++x) lines.push_back(std::to_string(100 * y + x));
    }
    lines[0] = "-6";
    lines[1] = "7";
    lines[2] = "-2147483648";
    EXPECT_EQ(formatMap(g), joinLines(lines));
}

TEST(ParseMap, LineEndsOfEveryKind) {
    const std::vector<std::string> values = {"1", "2", "3", "4", "5", "6"};
    for (const char* end : {"\r\n", "\n", "\r"}) {
        MapGrid g;
        parseMap(joinLines(values, end), g);
        // The line end is printed as its character number, 13 or 10, to keep the failure message
        // readable.
        for (int x = 1; x <= 6; ++x) EXPECT_EQ(g.at(x, 1), x) << "end " << int(end[0]);
        // The end after the sixth value doesn't start a seventh line, so this cell keeps its old
        // 0.
        EXPECT_EQ(g.at(7, 1), 0);
    }
    // LF CR and CR CR LF are two line ends each: the empty line between keeps its cell.
    MapGrid g = numberedGrid();
    // The lines are 1, empty, 2, empty, 3. Cells 2 and 4 keep 102 and 104, the last line counts
    // without a line end, and cell 6 isn't reached.
    parseMap("1\n\r2\r\r\n3", g);
    EXPECT_EQ(g.at(1, 1), 1);
    EXPECT_EQ(g.at(2, 1), 102);
    EXPECT_EQ(g.at(3, 1), 2);
    EXPECT_EQ(g.at(4, 1), 104);
    EXPECT_EQ(g.at(5, 1), 3);
    EXPECT_EQ(g.at(6, 1), 106);
}

TEST(ParseMap, ShortFilesChangeOnlyWhatTheyReachAndVisitAll) {
    MapGrid g = numberedGrid();
    std::vector<std::pair<int, int>> visited;
    // The 21 lines fill just row 1, yet the callback still runs for all 441 cells, row by row:
    // index 20 is (21, 1) and index 21 is (1, 2).
    parseMap(joinLines(std::vector<std::string>(21, "5")), g,
             [&](int x, int y) { visited.emplace_back(x, y); });
    ASSERT_EQ(visited.size(), 441u);
    EXPECT_EQ(visited[0], std::pair(1, 1));
    EXPECT_EQ(visited[20], std::pair(21, 1));
    EXPECT_EQ(visited[21], std::pair(1, 2));
    EXPECT_EQ(visited[440], std::pair(21, 21));
    MapGrid expected = numberedGrid();
    for (int x = 1; x <= 21; ++x) expected.set(x, 1, 5);
    EXPECT_EQ(g, expected);

    MapGrid empty = numberedGrid();
    // An empty text has no lines at all, so no cell changes.
    parseMap("", empty);
    EXPECT_EQ(empty, numberedGrid());
}

TEST(ParseMap, EmptyLineKeepsItsCell) {
    std::vector<std::string> lines(441, "1");
    // Index 9 is the tenth line, hence cell (10, 1), which keeps its numbered value 110. The line
    // still uses up its cell, so its neighbours don't move.
    lines[9] = "";
    MapGrid g = numberedGrid();
    parseMap(joinLines(lines), g);
    EXPECT_EQ(g.at(10, 1), 110);
    EXPECT_EQ(g.at(9, 1), 1);
    EXPECT_EQ(g.at(11, 1), 1);
    EXPECT_EQ(g.at(21, 21), 1);
}

TEST(ParseMap, LinesPast441AreIgnored) {
    std::vector<std::string> lines(500, "3");
    // Text that would be an error within the first 441 lines; that parseMap doesn't throw shows it
    // stops reading there.
    for (int n = 441; n < 500; ++n) lines[n] = "junk";
    MapGrid g;
    parseMap(joinLines(lines), g);
    EXPECT_EQ(g.at(21, 21), 3);
    EXPECT_EQ(g.at(22, 22), 0);
}

TEST(ParseMap, BadLineStopsBeforeItsCell) {
    std::vector<std::string> lines(441, "2");
    // Index 30 is cell (30 % 21 + 1, 30 / 21 + 1) = (10, 2), so the last good cell is (9, 2).
    lines[30] = "abc";
    MapGrid g = numberedGrid();
    int visits = 0;
    std::pair<int, int> lastVisited;
    const std::string error = errorOf<LevelError>([&] {
        parseMap(joinLines(lines), g, [&](int x, int y) {
            ++visits;
            lastVisited = {x, y};
        });
    });
    EXPECT_EQ(error, "'abc' is not a valid integer value");
    // One visit for each of the 30 cells before the bad line shows that visiting goes along with
    // parsing and isn't a separate pass at the end.
    EXPECT_EQ(visits, 30);
    EXPECT_EQ(lastVisited, std::pair(9, 2));
    for (int n = 0; n < 441; ++n) {
        const int x = n % 21 + 1, y = n / 21 + 1;
        // There is no rollback: cells read before the error keep the new 2, the bad cell and those
        // after it their old values. A caller that needs all or nothing must parse into a copy.
        EXPECT_EQ(g.at(x, y), n < 30 ? 2 : 100 * y + x) << n;
    }
}

TEST(ParseMap, BadLineTextIsShownDecoded) {
    MapGrid g;
    // The three bytes are Windows-1251 letters and come out as UTF-8. The space after them belongs
    // to the line and is quoted with it, while the line end is left out.
    EXPECT_EQ(errorOf<LevelError>([&] { parseMap("\xEA\xE8\xF0 \r\n", g); }),
              "'кир ' is not a valid integer value");
    EXPECT_EQ(errorOf<LevelError>([&] { parseMap("12 \n", g); }),
              "'12 ' is not a valid integer value");
}

TEST(MapFile, RandomGridsRoundTripByteForByte) {
    TempDir dir;
    const std::string path = dir.file("level.trq");
    std::mt19937 rng(441);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> small(-6, 6);
    for (int round = 0; round < 200; ++round) {
        MapGrid g;
        for (int y = 1; y <= 21; ++y) {
            // Odd rounds draw from the whole 32-bit range, even ones from -6 to 6. Column and row
            // 22 stay zero because the file doesn't hold them; a value there would make the
            // comparison of back with g fail.
            for (int x = 1; x <= 21; ++x) g.set(x, y, round % 2 ? any(rng) : small(rng));
        }
        saveFileSafely(path, formatMap(g));
        const std::string bytes = readBytes(path);
        // Comparing raw bytes first separates a fault in saving from one in reading.
        ASSERT_EQ(bytes, formatMap(g));
        MapGrid back;
        parseMap(readMapText(path), back);
        ASSERT_EQ(back, g) << "round " << round;
        ASSERT_EQ(formatMap(back), bytes);
    }
}

TEST(ReadMapBytes, StopsAtTheEndOfLine441) {
    TempDir dir;
    const std::string path = dir.file("long.trq");
    const std::string map = joinLines(std::vector<std::string>(441, "5"));
    writeBytes(path, map + std::string(3'000'000, 'x') + "\r\n");
    // The reader stops at the 441st CR without looking for an LF behind it, so the result is one
    // byte shorter than the map. The three million bytes after it don't appear.
    EXPECT_EQ(readMapText(path), map.substr(0, map.size() - 1));  // up to the 441st CR

    writeBytes(path, joinLines(std::vector<std::string>(441, "6"), "\n") + "tail");
    // With plain LF ends the 441st LF itself is the last byte returned.
    EXPECT_EQ(readMapText(path), joinLines(std::vector<std::string>(441, "6"), "\n"));
}

TEST(ReadMapBytes, ACrLfPairSplitBetweenTwoReadsIsOneLineEnd) {
    // The first line fills the reader's first 64 KiB read up to and including its CR, so
    // the LF arrives with the next read; each case moves the pair by a byte either way.
    for (const std::size_t crAt : {std::size_t{65534}, std::size_t{65535}, std::size_t{65536}}) {
        SCOPED_TRACE(crAt);
        // crAt - 1 spaces and the 6 fill offsets 0 to crAt - 1, which puts the CR at offset crAt;
        // 65535 is the last byte of a 64 KiB read. parseCell skips leading spaces, so the line
        // still means 6.
        std::string text = std::string(crAt - 1, ' ') + "6\r\n";
        for (int n = 1; n < kMapFileLines; ++n) text += std::to_string(n % 7) + "\r\n";
        text += "9\r\n";  // line 442: never read
        TempDir dir;
        writeBytes(dir.file("m.trq"), text);
        const std::string loaded = readMapText(dir.file("m.trq"));
        EXPECT_EQ(loaded, text.substr(0, text.size() - 4));  // ends at the 441st CR
        MapGrid grid;
        parseMap(loaded, grid);
        EXPECT_EQ(grid.at(1, 1), 6);
        // If the split pair counted as two line ends, the reader would stop a line early and this
        // cell would stay 0, not 440 % 7 = 6.
        EXPECT_EQ(grid.at(21, 21), 440 % 7);
    }
}

// A folder, a FIFO and /dev/zero are among badMapFiles().
TEST(ReadMapBytes, WhatCannotBeOpened) {
    TempDir dir;
    for (const std::string& path :
         {dir.file("missing.trq"), std::string(""), dir.file("no/such/folder.trq")}) {
        MapGrid g;
        // readMapText is evaluated first, as the argument, so its error leaves before parseMap can
        // touch the grid. For the empty path the message ends with the space.
        EXPECT_EQ(errorOf<LevelError>([&] { parseMap(readMapText(path), g); }),
                  "Cannot open file " + path);
        EXPECT_EQ(g, MapGrid{});
    }
}

}  // namespace
}  // namespace trellin
