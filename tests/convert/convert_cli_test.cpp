// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <random>
#include <sstream>

#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/formats/segment_list.h"
#include "level/grid/material.h"
#include "level/picture/field_picture.h"
#include "level/picture/grey_image.h"
#include "level/play/play.h"
#include "tests/convert/field_pictures.h"
#include "tests/convert/run_convert.h"
#include "tests/convert/usage_errors.h"
#include "tests/support/random_map.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// The four items of a small level: the player, a brick row, a rope and a ladder.
MapGrid smallLevel() {
    MapGrid g;
    g.set(1, 1, -6);
    for (int x = 3; x <= 7; ++x) g.set(x, 4, 5);
    for (int x = 12; x <= 20; ++x) g.set(x, 2, 1);
    // The ladder starts in row 2, inside the brick's row but left of it: brick fills columns 12 to
    // 20 and the ladder stands in column 10, so cell 11,2 stays 0. That lone 0 makes the level
    // code show a single empty cell beside the longer runs.
    for (int y = 2; y <= 9; ++y) g.set(10, y, 2);
    return g;
}

// Written out by hand from the level's cells.
constexpr const char* kSmallLevelCode =
    "-6,20,28,2,0,21,9,20,9,2,20,12,25,5,20,2,2,20,19,2,20,19,2,20,19,2,20,19,2,20,19,2,20,121,"
    "20,109,";
// Groups of five numbers: first and last position, the row or column they lie in, 0 for a
// horizontal or 1 for a vertical segment, and the cell code. So "3,7,4,0,5" is the rope at columns
// 3 to 7 of row 4, and "2,9,10,1,2" is the ladder at rows 2 to 9 of column 10.
constexpr const char* kSmallLevelSegments = "1,1,1,0,-6,3,7,4,0,5,12,20,2,0,1,2,9,10,1,2,";

// The map file's text of a grid whose cells are all 0 but `cells` ((x, y) and value): 441
// lines, row by row, each ending in CR LF.
std::string mapTextOf(std::initializer_list<std::tuple<int, int, int>> cells) {
    std::string text;
    for (int y = 1; y <= 21; ++y) {
        for (int x = 1; x <= 21; ++x) {
            int value = 0;
            // The search runs through the whole list without stopping, so a cell listed twice
            // takes its last value. A cell outside 1 to 21 matches no position and is dropped
            // without a word.
            for (const auto& [cx, cy, v] : cells)
                if (cx == x && cy == y) value = v;
            text += std::to_string(value) + "\r\n";
        }
    }
    return text;
}

// Lists the 23 cells one by one instead of calling formatMap() on smallLevel(), so a mistake in
// the writer cannot hide in the expected text.
std::string smallLevelMapText() {
    return mapTextOf({{1, 1, -6}, {3, 4, 5},  {4, 4, 5},  {5, 4, 5},  {6, 4, 5},  {7, 4, 5},
                      {12, 2, 1}, {13, 2, 1}, {14, 2, 1}, {15, 2, 1}, {16, 2, 1}, {17, 2, 1},
                      {18, 2, 1}, {19, 2, 1}, {20, 2, 1}, {10, 2, 2}, {10, 3, 2}, {10, 4, 2},
                      {10, 5, 2}, {10, 6, 2}, {10, 7, 2}, {10, 8, 2}, {10, 9, 2}});
}

// Expects a failure with exactly `message` on standard error and nothing on standard output.
void expectFailure(const RunResult& r, const std::string& message) {
    // Status 1 is a failure of the work itself; a wrong command line gives 2. These are EXPECT
    // checks, so a wrong status still lets the report show the two texts.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, message);
    EXPECT_EQ(r.out, "");
}

TEST(ConvertCli, LevelAndSegmentsPrintTheCodesWithNoLineBreak) {
    TempDir dir;
    const std::string map = dir.file("small.trq");
    writeBytes(map, formatMap(smallLevel()));

    RunResult r = runConvert({"segments", map});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kSmallLevelSegments);
    EXPECT_EQ(r.err, "");

    r = runConvert({"level", map});
    EXPECT_EQ(r.status, 0);
    // The expected code reads the 20 x 20 field row by row. "20,28" is a run of 28 empty cells: 19
    // left in row 1 and 9 in row 2. "21,9" is nine cells of brick, the marker being 20 plus the
    // code 1. A run stops at 121 cells, so the 230 empty cells after the ladder's foot become
    // "20,121,20,109".
    EXPECT_EQ(r.out, kSmallLevelCode);
    // Checked against the library as well as the hand-written text: the first shows that the
    // program and levelCode() agree, the second that they are not wrong together.
    EXPECT_EQ(r.out, levelCode(smallLevel()));
    EXPECT_TRUE(r.out.starts_with("-6,20,28,2,0,21,9,")) << r.out;

    // The same into a file, and from standard input.
    r = runConvert({"level", "-o", dir.file("small.txt"), map});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readBytes(dir.file("small.txt")), kSmallLevelCode);
    // The first "-" belongs to -o and means standard output; the second is the map, read from
    // standard input. The piped text is the hand-written one, so this run does not depend on
    // formatMap().
    r = runConvert({"segments", "-o", "-", "-"}, piped(smallLevelMapText()));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kSmallLevelSegments);
}

TEST(ConvertCli, MapIsReadAsTheEditorOpensIt) {
    // LF line ends, an empty line (the cell keeps 0), hexadecimal and only 2 rows: the rest
    // of a fresh grid stays 0. Brick at column 21 of row 1 is left out of the segments.
    std::string text;
    for (int n = 0; n < 42; ++n) {
        const int x = n % 21 + 1;
        // The test for n == 3 has to come first: that line also has x == 4 and would otherwise get
        // " 6". With it, column 4 is an empty line in row 1 and a 6 behind a space in row 2.
        text += n == 3 ? "" : x == 21 ? "5" : x <= 2 ? "$5" : x == 4 ? " 6" : "0";
        text += "\n";
    }
    MapGrid expected;
    for (int y = 1; y <= 2; ++y) {
        expected.set(1, y, 5), expected.set(2, y, 5), expected.set(4, y, 6);
        expected.set(21, y, 5);
    }
    // The loop above gave column 4 the value 6 in both rows; in row 1 the file has the empty line
    // there, so the cell goes back to 0.
    expected.set(4, 1, 0);
    TempDir dir;
    writeBytes(dir.file("short.trq"), text);
    EXPECT_EQ(runConvert({"level", dir.file("short.trq")}).out, levelCode(expected));
    // Worked out by hand: two cells of 5, 18 empty ones up to column 20, two more of 5, then 0 and
    // 6. The 16 cells left in row 2 and the 360 of rows 3 to 20 make 376, written as three runs of
    // 121 and one of 13. The 5 in column 21 does not appear.
    EXPECT_EQ(runConvert({"level", dir.file("short.trq")}).out,
              "25,2,20,18,25,2,0,6,20,121,20,121,20,121,20,13,");
    EXPECT_EQ(runConvert({"segments", dir.file("short.trq")}).out,
              "1,2,1,0,5,1,2,2,0,5,4,4,2,0,6,");
}

TEST(ConvertCli, RenderDrawsTheFieldAsTheEditorShowsIt) {
    MapGrid g;
    int x = 1;
    // Every material of the palette gets its own cell of row 1, so one picture compares all the
    // tiles. A palette of more than 20 materials would run out of the drawn part of the row.
    for (const Material& m : materials()) g.set(x++, 1, m.code);
    g.set(1, 2, 7);   // no tile: stays white
    g.set(21, 3, 6);  // border: not in the picture
    g.set(20, 20, -6);
    TempDir dir;
    writeBytes(dir.file("all.trq"), formatMap(g));

    ASSERT_EQ(runConvert({"render", "-o", dir.file("all.png"), dir.file("all.trq")}).status, 0);
    // A file that cannot be loaded gives a null QImage of size 0 x 0, so the size check below also
    // catches a missing or broken PNG. 320 is 20 cells of 16 pixels.
    const QImage image(QString::fromStdString(dir.file("all.png")));
    ASSERT_EQ(image.size(), QSize(320, 320));
    for (int py = 0; py < 320; ++py) {
        for (int px = 0; px < 320; ++px) {
            // Pixels count from 0 and cells from 1: pixel 37 lies in cell 37 / 16 + 1 = 3. The
            // last pixel, 319, gives cell 20, so the border is never asked for.
            const std::optional<Tile> tile = tileOfCode(g.at(px / 16 + 1, py / 16 + 1));
            // A tile is asked in steps of two picture pixels: pixel 37 is 5 pixels into its cell
            // and reads tile column 2. The test for no tile must stay on the left, since it keeps
            // the empty optional from being dereferenced.
            const bool white = !tile || tile->isWhite(px % 16 / 2, py % 16 / 2);
            ASSERT_EQ(image.pixel(px, py), white ? qRgb(255, 255, 255) : qRgb(0, 0, 0))
                << px << "," << py;
        }
    }

    // --scale enlarges each pixel into a block, with no smoothing.
    const RunResult r = runConvert({"render", "--scale", "3", dir.file("all.trq")});
    ASSERT_EQ(r.status, 0);
    // Without -o the PNG arrives on standard output, so it is decoded from the captured bytes
    // instead of a file.
    const QImage big = QImage::fromData(QByteArray::fromStdString(r.out), "PNG");
    ASSERT_EQ(big.size(), QSize(960, 960));
    for (int py = 0; py < 960; ++py) {
        for (int px = 0; px < 960; ++px) {
            // Compared with the unscaled picture, which was checked against the tiles above: at
            // scale 3 the pixels 0 to 2 must all equal pixel 0, and 957 to 959 pixel 319.
            ASSERT_EQ(big.pixel(px, py), image.pixel(px / 3, py / 3)) << px << "," << py;
        }
    }
}

TEST(ConvertCli, RenderOfAMapWithNoTileIsWhite) {
    MapGrid g;
    for (int y = 1; y <= 21; ++y) {
        // 9 is no material of the palette. The whole grid is filled, border included, so a tile
        // drawn for an unknown code would show wherever it landed.
        for (int xx = 1; xx <= 21; ++xx) g.set(xx, y, 9);
    }
    const RunResult r = runConvert({"render", "-"}, piped(formatMap(g)));
    ASSERT_EQ(r.status, 0);
    const QImage image = QImage::fromData(QByteArray::fromStdString(r.out), "PNG");
    ASSERT_EQ(image.size(), QSize(320, 320));
    int notWhite = 0;
    for (int py = 0; py < 320; ++py) {
        // Wrong pixels are counted and checked once, so a broken picture gives one failure instead
        // of up to 102,400.
        for (int px = 0; px < 320; ++px) notWhite += image.pixel(px, py) != qRgb(255, 255, 255);
    }
    EXPECT_EQ(notWhite, 0);
}

// Concrete and hole in a checkerboard, whose cell edges show any drift of a scaling.
MapGrid checkerboardLevel() {
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        // Cell 1,1 has the even sum 2 and becomes a hole; 2,1 has 3 and becomes concrete. The
        // loops stop at 20, so the border stays 0.
        for (int x = 1; x <= 20; ++x) g.set(x, y, (x + y) % 2 ? 6 : -4);
    }
    return g;
}

// The conversion gives one byte per pixel whatever depth the PNG has. The tests rely on that when
// they index a scan line by x; in a 1-bit image the same index would pick a byte of eight pixels.
QImage greyPicture(const std::string& png) {
    return QImage::fromData(QByteArray::fromStdString(png), "PNG")
        .convertToFormat(QImage::Format_Grayscale8);
}

// The PNG's bit depth, from its IHDR chunk.
int bitDepthOf(const std::string& png) { return png.size() > 24 ? png[24] : -1; }

TEST(ConvertCli, RenderAtEveryScaleMakesEachFieldPixelAnExactBlock) {
    TempDir dir;
    writeBytes(dir.file("board.trq"), formatMap(checkerboardLevel()));
    const FieldPicture field = pictureOf(checkerboardLevel());
    for (int scale = 1; scale <= 8; ++scale) {
        const RunResult r =
            runConvert({"render", "--scale", std::to_string(scale), dir.file("board.trq")});
        ASSERT_EQ(r.status, 0) << r.err;
        // The depth is byte 24 of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
        // then width and height at 4 each. A picture of pure black and white is expected to be
        // stored with 1 bit per pixel.
        EXPECT_EQ(bitDepthOf(r.out), 1);
        const QImage image = greyPicture(r.out);
        ASSERT_EQ(image.size(), QSize(320 * scale, 320 * scale));
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            // The row pointer is fetched anew for each y because QImage may pad its scan lines, so
            // rows cannot be assumed to follow each other without a gap.
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                // Dividing by the scale maps a block back to its field pixel: at scale 3, columns
                // 6, 7 and 8 all belong to field pixel 2. The comparison adds 1 for each pixel
                // that differs.
                wrong += row[x] != (field.isWhite(x / scale, y / scale) ? 255 : 0);
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

TEST(ConvertCli, RenderOfSixteenPixelsIsTheAreaMeanOfTheBoard) {
    // Each pixel the mean of the 20 x 20 field pixels it covers, worked out from the tiles of
    // concrete and the hole.
    constexpr std::uint8_t kBoard16[16][16] = {
        {122, 94, 94, 122, 87, 102, 107, 87, 122, 94, 94, 122, 87, 102, 107, 87},
        {94, 84, 92, 94, 92, 92, 87, 92, 94, 84, 92, 94, 92, 92, 87, 92},
        {84, 110, 102, 84, 125, 92, 94, 125, 84, 110, 102, 84, 125, 92, 94, 125},
        {138, 92, 92, 138, 74, 112, 110, 74, 138, 92, 92, 138, 74, 112, 110, 74},
        {87, 102, 107, 87, 122, 94, 94, 122, 87, 102, 107, 87, 122, 94, 94, 122},
        {92, 92, 87, 92, 94, 84, 92, 94, 92, 92, 87, 92, 94, 84, 92, 94},
        {125, 92, 94, 125, 84, 110, 102, 84, 125, 92, 94, 125, 84, 110, 102, 84},
        {74, 112, 110, 74, 138, 92, 92, 138, 74, 112, 110, 74, 138, 92, 92, 138},
        {122, 94, 94, 122, 87, 102, 107, 87, 122, 94, 94, 122, 87, 102, 107, 87},
        {94, 84, 92, 94, 92, 92, 87, 92, 94, 84, 92, 94, 92, 92, 87, 92},
        {84, 110, 102, 84, 125, 92, 94, 125, 84, 110, 102, 84, 125, 92, 94, 125},
        {138, 92, 92, 138, 74, 112, 110, 74, 138, 92, 92, 138, 74, 112, 110, 74},
        {87, 102, 107, 87, 122, 94, 94, 122, 87, 102, 107, 87, 122, 94, 94, 122},
        {92, 92, 87, 92, 94, 84, 92, 94, 92, 92, 87, 92, 94, 84, 92, 94},
        {125, 92, 94, 125, 84, 110, 102, 84, 125, 92, 94, 125, 84, 110, 102, 84},
        {74, 112, 110, 74, 138, 92, 92, 138, 74, 112, 110, 74, 138, 92, 92, 138},
    };
    TempDir dir;
    writeBytes(dir.file("board.trq"), formatMap(checkerboardLevel()));
    // A thumbnail pixel covers 320 / 16 = 20 field pixels, a cell and a quarter. Eight of them
    // span 160 pixels or ten cells, an even number, so the board's pattern, and with it the table,
    // repeats every eight entries.
    const RunResult r =
        runConvert({"render", "--size=16", "-o", dir.file("t.png"), dir.file("board.trq")});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage image = greyPicture(readBytes(dir.file("t.png")));
    ASSERT_EQ(image.size(), QSize(16, 16));
    // The outermost pixels are the thumbnail's mid-grey frame.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool frame = x == 0 || y == 0 || x == 15 || y == 15;
            // The frame replaces the outermost means, so the table's first and last rows and
            // columns are never compared; only the inner 14 x 14 entries count.
            EXPECT_EQ(image.constScanLine(y)[x], frame ? 128 : kBoard16[y][x]) << x << "," << y;
        }
    }
}

TEST(ConvertCli, RenderSizeFitsThePictureForThumbnails) {
    TempDir dir;
    writeBytes(dir.file("board.trq"), formatMap(checkerboardLevel()));
    const FieldPicture field = pictureOf(checkerboardLevel());
    // Below 320 grey means, from 320 up whole blocks; either way inside a 1-pixel frame of
    // grey 128, so the picture is 8-bit.
    for (const int size : {16, 100, 319, 321, 2560}) {
        const RunResult r = runConvert({"render", "--size=" + std::to_string(size), "-o",
                                        dir.file("t.png"), dir.file("board.trq")});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string png = readBytes(dir.file("t.png"));
        EXPECT_EQ(bitDepthOf(png), 8) << size;
        // The expected picture comes from fittedPicture() itself. What this test adds is that the
        // program passes on the requested size, writes that picture unchanged inside the frame and
        // stores it at the right depth.
        const GreyImage fitted = fittedPicture(field, size);
        const QImage image = greyPicture(png);
        // Compared with the fitted picture's own size, not with the number asked for: from 320 up
        // the picture grows in whole blocks, so the two need not be equal.
        ASSERT_EQ(image.size(), QSize(fitted.width, fitted.height)) << size;
        // Used for the right edge and the bottom edge alike, which holds because the field, and so
        // the fitted picture, is square.
        const int last = fitted.width - 1;
        for (int y = 0; y < fitted.height; ++y) {
            for (int x = 0; x < fitted.width; ++x) {
                const bool frame = x == 0 || y == 0 || x == last || y == last;
                ASSERT_EQ(image.constScanLine(y)[x], frame ? 128 : fitted.at(x, y))
                    << size << ":" << x << "," << y;
            }
        }
    }
}

TEST(ConvertCli, CheckPrintsOneLinePerFindingAndFailsWhenAny) {
    TempDir dir;
    writeBytes(dir.file("clean.trq"), formatMap(smallLevel()));
    MapGrid g = smallLevel();
    // Each of the three changes causes one finding: a second player, a code outside the palette
    // and a value in the border column. The 5 in column 21 is a known material, so it is reported
    // for its place alone.
    g.set(20, 20, -6);
    g.set(4, 6, 9);
    g.set(21, 3, 5);
    writeBytes(dir.file("odd.trq"), formatMap(g));
    writeBytes(dir.file("bad.trq"), "1\r\nx\r\n");

    RunResult r = runConvert({"check", dir.file("clean.trq")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    const std::string odd = dir.file("odd.trq");
    // The findings do not follow the order in which the cells were set: the player count comes
    // first, then the border cell, then the unknown material. The texts are compared whole, so
    // that order is part of what is tested.
    const std::string oddLines = odd + ": 2 player figures (code -6), in cells 1,1 20,20\n" + odd +
                                 ": cell 21,3 holds 5, which the level code leaves out\n" + odd +
                                 ": cell 4,6 holds 9, which is no material of the palette\n";
    r = runConvert({"check", odd});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, oddLines);
    EXPECT_EQ(r.err, "");

    // Several maps, standard input among them, a map that does not read and one missing:
    // every map is checked, findings on standard output, errors on standard error.
    r = runConvert(
        {"check", dir.file("clean.trq"), "-", odd, dir.file("bad.trq"), dir.file("gone.trq")},
        piped(formatMap(MapGrid{})));
    EXPECT_EQ(r.status, 1);
    // Only the piped empty grid and the odd map have findings; the first map adds no line. The
    // piped map goes by the name "-", as it was given.
    EXPECT_EQ(r.out, "-: no player figure (code -6)\n" + oddLines);
    EXPECT_EQ(r.err, dir.file("bad.trq") + ": 'x' is not a valid integer value.\n" +
                         dir.file("gone.trq") + ": Cannot open file " + dir.file("gone.trq") +
                         ".\n");

    // One map may be named twice here: check writes no result, so nothing could be replaced.
    r = runConvert({"check", dir.file("clean.trq"), dir.file("clean.trq")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");

    // A file name carrying terminal controls reaches the terminal as plain text.
    writeBytes(dir.file("\x1b]0;owned\x07.trq"), formatMap(MapGrid{}));
    r = runConvert({"check", dir.file("\x1b]0;owned\x07.trq")});
    EXPECT_EQ(r.status, 1);
    // The doubled backslashes stand for visible text: the byte 1b has become the four characters
    // \x1b, and 07 has become \x07, so the terminal sees no control byte.
    EXPECT_EQ(r.out, dir.file("\\x1b]0;owned\\x07.trq") + ": no player figure (code -6)\n");
}

// A player on the bottom row, a box two cells to the right and a ladder up to row 1 beyond
// it; `between` is the cell between the player and the box.
MapGrid boxLevel(std::int32_t between) {
    MapGrid g;
    g.set(1, 20, -6);
    // The callers choose this cell to decide the route: 0 leaves the way open, -5 puts an enemy in
    // it and 6 blocks it with concrete.
    g.set(2, 20, between);
    g.set(3, 20, -2);
    for (int y = 1; y <= 20; ++y) g.set(4, y, 2);
    return g;
}

// The moves of a route line "MAP: N moves: MOVE ...", checked against its count.
std::vector<Move> routeMoves(const std::string& line, const std::string& map) {
    const std::string head = map + ": ";
    // EXPECT_TRUE does not stop the function. A line with a wrong head is still read on, and one
    // shorter than the head makes substr() throw, which fails the test as well.
    EXPECT_TRUE(line.starts_with(head)) << line;
    std::istringstream words(line.substr(head.size()));
    std::size_t count = 0;
    std::string unit;
    // Takes the number and the word after it, "22" and "moves:", so the loop below starts at the
    // first move.
    words >> count >> unit;
    std::vector<Move> moves;
    for (std::string word; words >> word;) {
        // A word ending in a colon is a label between the moves and not a move, so it is not
        // counted.
        if (word.ends_with(':')) continue;
        const auto m = moveNamed(word);
        EXPECT_TRUE(m.has_value()) << word;
        // An unknown word is reported and left out, so the count below fails too and shows how
        // many moves were understood.
        if (m) moves.push_back(*m);
    }
    EXPECT_EQ(moves.size(), count) << line;
    return moves;
}

TEST(ConvertCli, RoutePrintsAWinningWalkOrWhyThereIsNone) {
    TempDir dir;
    const std::string clean = dir.file("clean.trq");
    const std::string enemy = dir.file("enemy.trq");
    const std::string sealed = dir.file("sealed.trq");
    const std::string nobody = dir.file("nobody.trq");
    const std::string home = dir.file("home.trq");
    writeBytes(clean, formatMap(boxLevel(0)));
    writeBytes(enemy, formatMap(boxLevel(-5)));
    writeBytes(sealed, formatMap(boxLevel(6)));
    MapGrid g = boxLevel(0);
    // Taking the player off the winning map leaves the missing player as the only reason for
    // having no route.
    g.set(1, 20, 0);
    writeBytes(nobody, formatMap(g));
    g = MapGrid{};
    // The player already stands in row 1 and there is no box to fetch, so the walk is won with 0
    // moves.
    g.set(5, 1, -6);
    writeBytes(home, formatMap(g));
    // The box beside the start in row 1, on concrete: one step takes it and wins.
    const std::string step = dir.file("step.trq");
    // This goes on with the grid of the home map, which is already written and stays as it was.
    // Concrete lies under both the player and the box.
    g.set(6, 1, -2);
    g.set(5, 2, 6);
    g.set(6, 2, 6);
    writeBytes(step, formatMap(g));

    // From column 1 to the ladder in column 4 takes three steps right, collecting the box in
    // column 3 on the way. From row 20 to row 1 takes 19 steps up, which makes 22.
    std::string cleanLine = clean + ": 22 moves: right right right";
    for (int k = 0; k < 19; ++k) cleanLine += " up";
    cleanLine += "\n";
    const std::string enemyLine =
        enemy +
        ": no route: box at column 3, row 20 is reached only past the enemy at column 2, row 20: "
        "play-test it\n";
    const std::string sealedLine =
        sealed + ": no route: box at column 3, row 20 is unreachable by these rules\n";
    const std::string nobodyLine = nobody + ": no route: no player figure (code -6)\n";

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"route", clean}, 0, cleanLine},
        {{"route", home}, 0, home + ": 0 moves\n"},
        {{"route", step}, 0, step + ": 1 move: right\n"},
        // A play-test is no error; a box no walk reaches and a map without a player are.
        {{"route", enemy}, 0, enemyLine},
        {{"route", sealed}, 1, sealedLine},
        {{"route", nobody}, 1, nobodyLine},
        {{"route", enemy, clean, sealed, home},
         1,
         enemyLine + cleanLine + sealedLine + home + ": 0 moves\n"},
    };
    for (const Case& c : cases) {
        // Names the failing case by its last argument; without it, a failure in the loop would not
        // tell which command it came from.
        SCOPED_TRACE(c.args.back());
        const RunResult r = runConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }

    // The printed walk wins when played.
    const RunResult r = runConvert({"route", clean});
    // Starts from the grid that was written to the file, so the moves meet the level the route was
    // found for.
    Play play(boxLevel(0));
    // The final line break is cut off because routeMoves() takes a single line without it.
    for (const Move m : routeMoves(r.out.substr(0, r.out.size() - 1), clean)) play.step(m);
    EXPECT_EQ(play.outcome(), Play::Outcome::Won);

    // The missing map comes first, which shows that the next one is still worked on; the status
    // stays 1 even though that one has a route.
    const RunResult gone = runConvert({"route", dir.file("gone.trq"), clean});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.out, cleanLine);
    EXPECT_EQ(gone.err,
              dir.file("gone.trq") + ": Cannot open file " + dir.file("gone.trq") + ".\n");
}

TEST(ConvertCli, CheckReachAddsTheReachFindingsAndFailsOnlyOnErrors) {
    TempDir dir;
    const std::string clean = dir.file("clean.trq");
    const std::string enemy = dir.file("enemy.trq");
    const std::string sealed = dir.file("sealed.trq");
    const std::string border = dir.file("border.trq");
    writeBytes(clean, formatMap(boxLevel(0)));
    writeBytes(enemy, formatMap(boxLevel(-5)));
    writeBytes(sealed, formatMap(boxLevel(6)));
    MapGrid g = boxLevel(0);
    // This map can still be won, so the border cell is its only finding. It shows that --reach
    // keeps the findings of plain check and that they still count as errors.
    g.set(21, 3, 5);
    writeBytes(border, formatMap(g));

    // The enemy stands between the player and everything else, so both the box and the ladder to
    // row 1 lie behind it. That gives two findings for one map, yet the tally counts the map once.
    const std::string enemyLines =
        enemy +
        ": box at column 3, row 20 is reached only past the enemy at column 2, row 20: play-test "
        "it\n" +
        enemy +
        ": the way out (row 1) is reached only in a walk past an enemy by these rules: play-test "
        "it\n";
    const std::string sealedLines =
        sealed + ": box at column 3, row 20 is unreachable by these rules\n";

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"check", "--reach", clean}, 0, ""},
        // Play-test findings alone are warnings; plain check sees nothing in these maps.
        {{"check", "--reach", enemy}, 0, enemyLines},
        {{"check", enemy, sealed}, 0, ""},
        {{"check", sealed, "--reach"}, 1, sealedLines},
        {{"check", "--reach", border},
         1,
         border + ": cell 21,3 holds 5, which the level code leaves out\n"},
        // Several maps end with the tally; plain check gives none.
        {{"check", "--reach", enemy, clean, sealed},
         1,
         enemyLines + sealedLines + "3 maps: 1 clean, 1 to play-test, 1 with errors\n"},
        {{"check", "--reach", clean, clean}, 0, "2 maps: 2 clean, 0 to play-test, 0 with errors\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult r = runConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }

    // Reading errors are reported as for plain check, and counted as errors.
    const RunResult r = runConvert({"check", "--reach", dir.file("gone.trq")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // With a single map the error has no file name in front and no tally follows; with two maps,
    // as below, both appear.
    EXPECT_EQ(r.err, "Cannot open file " + dir.file("gone.trq") + ".\n");
    const RunResult two = runConvert({"check", "--reach", dir.file("gone.trq"), enemy});
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(two.out, enemyLines + "2 maps: 0 clean, 1 to play-test, 1 with errors\n");
    EXPECT_EQ(two.err, dir.file("gone.trq") + ": Cannot open file " + dir.file("gone.trq") + ".\n");
}

TEST(ConvertCli, MapFailingAtABadLineWritesNothing) {
    TempDir dir;
    std::string text;
    // Entry 30 is the 31st line, cell 10,2. The lines before it are valid, so the error comes
    // after part of the map has been read, when a result written too early would already show.
    for (int n = 0; n < 441; ++n) text += n == 30 ? "abc\r\n" : "5\r\n";
    writeBytes(dir.file("bad.trq"), text);
    writeBytes(dir.file("old.txt"), "old");

    for (const char* command : {"level", "segments", "render"}) {
        expectFailure(runConvert({command, "-o", dir.file("old.txt"), dir.file("bad.trq")}),
                      "'abc' is not a valid integer value.\n");
        expectFailure(runConvert({command, dir.file("bad.trq")}),
                      "'abc' is not a valid integer value.\n");
    }
    // The earlier content must survive all three failed runs, so the output file may not be opened
    // for writing before the map has been read in full.
    EXPECT_EQ(readBytes(dir.file("old.txt")), "old");
    // Also catches a temporary file left behind by a failed run.
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"bad.trq", "old.txt"}));

    // A bad line carrying terminal controls reaches the terminal as plain text.
    writeBytes(dir.file("esc.trq"), "\x1b]0;owned\x07\r\n");
    expectFailure(runConvert({"level", dir.file("esc.trq")}),
                  "'\\x1b]0;owned\\x07' is not a valid integer value.\n");

    expectFailure(runConvert({"level", dir.file("none.trq")}),
                  "Cannot open file " + dir.file("none.trq") + ".\n");
    // A folder given as input is reported in the same words as a missing file.
    expectFailure(runConvert({"decode", dir.path().string()}),
                  "Cannot open file " + dir.path().string() + ".\n");
}

TEST(ConvertCli, DecodeWritesTheMapOfALevelCode) {
    TempDir dir;
    // 3 x 121 + 17 = 380 empty cells fill rows 1 to 19; "26,20" is then 20 cells of concrete, the
    // marker being 20 plus the code 6, and fills row 20. The spaces in front and the line break
    // behind must not disturb the reading.
    writeBytes(dir.file("floor.txt"), "  20,121,20,121,20,121,20,17,26,20,\r\n");
    ASSERT_EQ(runConvert({"decode", "-o", dir.file("floor.trq"), dir.file("floor.txt")}).status, 0);
    MapGrid floor;
    for (int x = 1; x <= 20; ++x) floor.set(x, 20, 6);
    EXPECT_EQ(readBytes(dir.file("floor.trq")), formatMap(floor));
    // The same result against text spelled out cell by cell, so that formatMap() is not both the
    // tested code and the only measure.
    EXPECT_EQ(readBytes(dir.file("floor.trq")),
              mapTextOf({{1, 20, 6},  {2, 20, 6},  {3, 20, 6},  {4, 20, 6},  {5, 20, 6},
                         {6, 20, 6},  {7, 20, 6},  {8, 20, 6},  {9, 20, 6},  {10, 20, 6},
                         {11, 20, 6}, {12, 20, 6}, {13, 20, 6}, {14, 20, 6}, {15, 20, 6},
                         {16, 20, 6}, {17, 20, 6}, {18, 20, 6}, {19, 20, 6}, {20, 20, 6}}));

    const RunResult r = runConvert({"decode", "-"}, piped(std::string(kSmallLevelCode) + "\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, formatMap(smallLevel()));
    EXPECT_EQ(r.out, smallLevelMapText());
}

TEST(ConvertCli, MalformedLevelCodeFailsAndWritesNothing) {
    TempDir dir;
    // Columns count from 1. In the first code three pairs "20,121," take 21 characters and
    // "20,37," six more, so the next cell is at column 28; 363 + 37 cells already fill the field,
    // which makes it number 401. The last code is 2 MiB of spaces, and since its message holds the
    // path, the temporary folder has to exist before this list.
    const std::pair<std::string, std::string> cases[] = {
        {"20,121,20,121,20,121,20,37,0,",
         "The cells add up to 401 at column 28, more than the 400 of the field.\n"},
        {"20,121,20,", "Run marker '20' at column 8 has no count.\n"},
        {"20,121,20,121,20,121,20,37,x", "'x' at column 28 comes after the last ','\n"},
        {"", "The level code is empty.\n"},
        {std::string(2 << 20, ' '),
         "The level code in " + dir.file("code.txt") + " is longer than 1 MiB.\n"},
    };
    for (const auto& [code, message] : cases) {
        writeBytes(dir.file("code.txt"), code);
        expectFailure(runConvert({"decode", "-o", dir.file("code.trq"), dir.file("code.txt")}),
                      message);
        // The input must be the only file left: neither the result nor a part of it may appear.
        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"code.txt"});
    }
}

TEST(ConvertCli, RoundTripThroughTheBinaryGivesBackEveryField) {
    TempDir dir;
    fs::create_directory(dir.path() / "maps");
    // A fixed seed makes std::mt19937 give the same maps in each run, so a failure can be
    // repeated.
    std::mt19937 rng(99);
    std::vector<MapGrid> maps;
    std::vector<std::string> args = {"level", "-o", dir.file("codes") + "/"};
    // The folder has to exist before the first run, because the program does not create output
    // folders. The name above ends in "/" to mark it as one.
    fs::create_directory(dir.path() / "codes");
    for (int i = 0; i < 200; ++i) {
        maps.push_back(randomMaterialMap(rng, 12));
        const std::string path =
            (dir.path() / "maps" / ("m" + std::to_string(i) + ".trq")).string();
        writeBytes(path, formatMap(maps.back()));
        args.push_back(path);
    }
    ASSERT_EQ(runConvert(args).status, 0);

    fs::create_directory(dir.path() / "back");
    args = {"decode", "-o", dir.file("back")};  // an existing folder, without "/"
    // The first run names each result after its input, so maps/m7.trq has become codes/m7.txt, and
    // decoding turns that into back/m7.trq.
    for (int i = 0; i < 200; ++i) args.push_back(dir.file("codes/m" + std::to_string(i) + ".txt"));
    const RunResult r = runConvert(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 200; ++i) {
        // The level code carries only the 400 cells of the field, so whole files can be equal only
        // if the random maps keep their border cells at 0.
        ASSERT_EQ(readBytes(dir.file("back/m" + std::to_string(i) + ".trq")), formatMap(maps[i]))
            << i;
    }
}

TEST(ConvertCli, SeveralInputsGoOnPastAFailure) {
    TempDir dir;
    writeBytes(dir.file("a.trq"), formatMap(smallLevel()));
    writeBytes(dir.file("bad.trq"), "x\r\n");
    writeBytes(dir.file("c.map"), formatMap(MapGrid{}));
    fs::create_directory(dir.path() / "out");
    // The two failing inputs stand between the good ones, so the result for c.map shows that the
    // work went on after them.
    const RunResult r = runConvert({"segments", "-o", dir.file("out/"), dir.file("a.trq"),
                                    dir.file("bad.trq"), dir.file("gone.trq"), dir.file("c.map")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dir.file("bad.trq") + ": 'x' is not a valid integer value.\n" +
                         dir.file("gone.trq") + ": Cannot open file " + dir.file("gone.trq") +
                         ".\n");
    // The ending of the input is replaced, whether .trq or .map. No file appears for the two
    // inputs that failed.
    EXPECT_EQ(listing(dir.path() / "out"), (std::vector<std::string>{"a.seg.txt", "c.seg.txt"}));
    EXPECT_EQ(readBytes(dir.file("out/a.seg.txt")), segmentList(smallLevel()));
    EXPECT_EQ(readBytes(dir.file("out/a.seg.txt")), kSmallLevelSegments);
    // An empty grid has no segments, but its result is still created as an empty file.
    EXPECT_EQ(readBytes(dir.file("out/c.seg.txt")), "");

    // A folder that does not exist is not made: every result fails to be created.
    const RunResult missing =
        runConvert({"level", "-o", dir.file("nowhere/"), dir.file("a.trq"), dir.file("c.map")});
    EXPECT_EQ(missing.status, 1);
    // Each input gets its own error, naming the result path that could not be made, so the first
    // failure does not end the run here either.
    EXPECT_EQ(missing.err, dir.file("a.trq") + ": Cannot create file " + dir.file("nowhere/a.txt") +
                               ".\n" + dir.file("c.map") + ": Cannot create file " +
                               dir.file("nowhere/c.txt") + ".\n");
}

TEST(ConvertCli, NoResultReplacesAnInputOrAnotherResult) {
    TempDir dir;
    const std::string map = formatMap(smallLevel());
    writeBytes(dir.file("a.trq"), map);
    fs::create_directory(dir.path() / "b");
    writeBytes(dir.file("b/a.trq"), map);

    expectFailure(runConvert({"level", "-o", dir.file("a.trq"), dir.file("a.trq")}),
                  "Output file " + dir.file("a.trq") + " would replace an input file.\n");
    // "./a.trq" is another spelling of the same file, so comparing the two names as text would
    // miss it. The input is a map and no level code, yet the message is about the output: this
    // refusal comes before any complaint about the content.
    expectFailure(runConvert({"decode", "-o", dir.file("./a.trq"), dir.file("a.trq")}),
                  "Output file " + dir.file("./a.trq") + " would replace an input file.\n");
    EXPECT_EQ(readBytes(dir.file("a.trq")), map);

    // Another name of the input, by a symbolic or a hard link, is the input.
    fs::create_symlink(dir.file("a.trq"), dir.file("soft.txt"));
    // A hard link has a path of its own with nothing to resolve, so it can be recognised only by
    // asking the file system whether both names are the same file.
    fs::create_hard_link(dir.file("a.trq"), dir.file("hard.txt"));
    for (const char* name : {"soft.txt", "hard.txt"}) {
        expectFailure(runConvert({"level", "-o", dir.file(name), dir.file("a.trq")}),
                      "Output file " + dir.file(name) + " would replace an input file.\n");
    }
    EXPECT_EQ(readBytes(dir.file("a.trq")), map);
    fs::remove(dir.file("soft.txt"));
    fs::remove(dir.file("hard.txt"));

    // Two inputs of one name: the first result stays.
    const RunResult r =
        runConvert({"level", "-o", dir.path().string(), dir.file("a.trq"), dir.file("b/a.trq")});
    EXPECT_EQ(r.status, 1);
    // The refusal is reported for the second input and names the first, whose result a.txt has
    // already been written and must stay.
    EXPECT_EQ(r.err, dir.file("b/a.trq") + ": Output file " + dir.file("a.txt") +
                         " would replace the result of " + dir.file("a.trq") + ".\n");
    EXPECT_EQ(readBytes(dir.file("a.txt")), levelCode(smallLevel()));
    EXPECT_EQ(readBytes(dir.file("a.txt")), kSmallLevelCode);
}

TEST(ConvertCli, UsageErrorsAndHelp) {
    // A usage error gives its reason and a pointer to --help, not the whole usage.
    // Every refusal of the options, and those of the command line as a whole.
    std::vector<UsageCase> cases = optionUsageErrors();
    cases.push_back(
        {{"level", "a.trq", "b.trq"}, "several inputs need -o with a folder (-o DIR/)"});
    cases.push_back({{"level", "-o", "x.txt", "a.trq", "b.trq"},
                     "several inputs need -o with a folder (-o DIR/)"});
    // A result in a folder is named after its input, and "-" offers no name to derive one from.
    cases.push_back(
        {{"level", "-o", "/tmp/", "-"}, "standard input has no name for a result in a folder"});
    // The option is quoted back in the message, so its escape byte must be made visible there too.
    cases.push_back({{"level", "-\x1b[2J", "a.trq"}, "unknown option '-\\x1b[2J'"});
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(reason);
        const RunResult r = runConvert(args);
        // Status 2 sets a wrong command line apart from a failed conversion, which gives 1.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "trellin-convert: " + reason +
                             "\nTry 'trellin-convert --help' for more information.\n");
        EXPECT_EQ(r.out, "");
    }
    const RunResult help = runConvert({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: trellin-convert")) << help.out;
    for (const char* word :
         {"check [--reach] MAP...", "route MAP...", "--reach", "--size N", "--version"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(help.err, "");

    // --version is honoured after a command word as well, and then no map is asked for.
    const RunResult version = runConvert({"render", "--version"});
    EXPECT_EQ(version.status, 0);
    // The macro must expand to a string literal, since it is joined to its neighbours while
    // compiling.
    EXPECT_EQ(version.out, "trellin-convert " TRELLIN_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

TEST(ConvertCli, RunsWithAnEmptyEnvironmentAndLoadsNoPlugin) {
    TempDir dir;
    writeBytes(dir.file("a.trq"), formatMap(smallLevel()));
    // The reference picture, made with the default environment of runConvert(); the renders below
    // must match it byte for byte.
    const RunResult withEnv = runConvert({"render", dir.file("a.trq")});
    ASSERT_EQ(withEnv.status, 0);

    // The first environment has no variables at all, the second only the switch that makes Qt
    // report on plugins. A plugin lookup would thus show up as text on standard error.
    for (const auto& env : {std::vector<std::string>{}, {"QT_DEBUG_PLUGINS=1"}}) {
        for (const char* command : {"render", "level"}) {
            const RunResult r = runConvert({command, dir.file("a.trq")}, environment(env));
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");  // QT_DEBUG_PLUGINS reports every plugin Qt looks at
            if (std::string_view(command) == "render") {
                EXPECT_EQ(r.out, withEnv.out);
            }
        }
    }
}

TEST(ConvertCli, MapOnStandardInputIsReadOnlyUpToItsLastLine) {
    // The writer never closes: the map ends at its 441st line all the same.
    RunResult r = runConvert({"level", "-"}, piped(formatMap(smallLevel()) + "more", true));
    // A reader that waited for the end of the input would hang here, since the pipe stays open;
    // the "more" after the last line must not become part of the map.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, levelCode(smallLevel()));
    EXPECT_EQ(r.out, kSmallLevelCode);

    // An endless stream without line ends is given up.
    r = runConvert({"level", "-"}, stdinFrom("/dev/zero"));
    // The stream yields NUL bytes for ever and never a line end, so the reader has to limit how
    // much it takes for one line; without a limit this run would not finish.
    expectFailure(r, "Cannot open file -\n");  // "-" is 45: no full stop
}

}  // namespace
}  // namespace trellin
