// SPDX-License-Identifier: MIT
// text, diff and sheet: levels kept in git and seen many at a time.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "level/formats/map_format.h"
#include "level/grid/material.h"
#include "level/picture/field_picture.h"
#include "level/picture/grey_image.h"
#include "tests/convert/field_pictures.h"
#include "tests/convert/run_convert.h"

namespace trellin {
namespace {

// The player, a brick row, a rope and a ladder.
MapGrid smallLevel() {
    // The codes are -6 for the player, 5 for bricks, 1 for rope and 2 for ladder; cells left alone
    // stay 0, a space. The diff tests below spell out rows and cells of this map, so a change here
    // changes their expected text too.
    MapGrid g;
    g.set(1, 1, -6);
    for (int x = 3; x <= 7; ++x) g.set(x, 4, 5);
    for (int x = 12; x <= 20; ++x) g.set(x, 2, 1);
    for (int y = 2; y <= 9; ++y) g.set(10, y, 2);
    return g;
}

// One row of 20 spaces as text prints it, with its line end.
const std::string kEmptyRow = "....................\n";

std::string emptyRows(int n) {
    std::string rows;
    for (int k = 0; k < n; ++k) rows += kEmptyRow;
    return rows;
}

TEST(ConvertText, PrintsTheFieldOneLetterACellAndNamesOddCells) {
    MapGrid g;
    int x = 1;
    // One cell per material, in table order, fills row 1 from column 1. The ten letters expected
    // below are in that order, so adding or moving a material changes the first row: box, space,
    // rope, ladder and so on give $.-H.
    for (const Material& m : materials()) g.set(x++, 1, m.code);
    g.set(3, 2, 9);    // no material: '?' and a line
    g.set(21, 4, 6);   // border: a line
    g.set(21, 21, 0);  // border at 0: nothing
    TempDir dir;
    writeBytes(dir.file("all.trq"), formatMap(g));
    const std::string expected =
        "$.-H#=RTEP..........\n"
        "..?.................\n" +
        emptyRows(18) +
        "row 2, column 3: code 9\n"
        "row 4, column 21: code 6\n";
    RunResult r = runConvert({"text", dir.file("all.trq")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");

    // The name - reads the map from standard input.
    r = runConvert({"text", "-"}, piped(formatMap(MapGrid{})));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, emptyRows(20));

    // With a folder as the output, the file name comes from the input: all.trq gives
    // all.field.txt.
    std::filesystem::create_directory(dir.file("out"));
    r = runConvert({"text", "-o", dir.file("out/"), dir.file("all.trq")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(dir.file("out/all.field.txt")), expected);

    // The second value is no number, so the whole run fails and not even part of a field is
    // printed.
    writeBytes(dir.file("bad.trq"), "0\r\nx\r\n");
    r = runConvert({"text", dir.file("bad.trq")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "'x' is not a valid integer value.\n");

    // The help gives every letter, from the material table.
    const RunResult help = runConvert({"--help"});
    // The strings that begin and end with a line end must match a whole line of the help. The last
    // two may stand inside a longer line.
    for (const char* line :
         {"\n  $  box (-2)\n", "\n  .  space (0)\n", "\n  -  rope (1)\n", "\n  H  ladder (2)\n",
          "\n  #  bricks (5)\n", "\n  =  concrete (6)\n", "\n  R  rescue ladder (-3)\n",
          "\n  T  trap (-4)\n", "\n  E  enemy (-5)\n", "\n  P  player (-6)\n",
          "\n  ?  a code no material has; a line after the field names its cell and code\n",
          "git config diff.trellin.textconv \"trellin-convert text\"", "*.trq diff=trellin"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }
}

// Runs `command` in a shell in `dir` with a configuration of its own; its output, or the
// exit status when it fails.
std::string shellIn(const TempDir& dir, const std::string& command, int* status) {
    // Both output streams go to .out in the same folder, which is then read back and is
    // overwritten by the next call. The quotes keep a path with spaces in one piece.
    const std::string line = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                             "' GIT_CONFIG_NOSYSTEM=1 " + command + " > '" + dir.file(".out") +
                             "' 2>&1";
    *status = std::system(line.c_str());
    return readBytes(dir.file(".out"));
}

TEST(ConvertText, GitDiffShowsTheChangedRowsThroughTheTextconvDriver) {
    TempDir dir;
    int status = 0;
    if (shellIn(dir, "git --version", &status); status != 0) GTEST_SKIP() << "no git";
    // A commit needs an author, and the test cannot count on the machine having one configured.
    const std::string git = "git -c user.name=t -c user.email=t@example.org ";
    // .gitattributes ties *.trq to the driver named trellin, and the repository's own
    // configuration says which command that driver runs. Git runs it through a shell with a file
    // name added, so the program's path has single quotes of its own inside the double ones.
    const std::string setup =
        "git init -q . && printf '*.trq diff=trellin\\n' > .gitattributes && "
        "git config diff.trellin.textconv \"'" TRELLIN_CONVERT_PATH "' text\"";
    shellIn(dir, setup, &status);
    ASSERT_EQ(status, 0);
    writeBytes(dir.file("level.trq"), formatMap(smallLevel()));
    shellIn(dir, "git add -A && " + git + "commit -q -m one", &status);
    ASSERT_EQ(status, 0);
    MapGrid changed = smallLevel();
    // Column 7 of row 4 turns from bricks to ladder, so ..#####..H becomes ..####H..H.
    changed.set(7, 4, 2);
    writeBytes(dir.file("level.trq"), formatMap(changed));
    shellIn(dir, git + "commit -q -am two", &status);
    ASSERT_EQ(status, 0);

    // git add -A also commits .gitattributes and the .out file that shellIn leaves, so the diff is
    // limited to the level.
    const std::string diff = shellIn(dir, "git diff HEAD~1 HEAD -- level.trq", &status);
    ASSERT_EQ(status, 0) << diff;
    // The lines before the first @@ hold blob hashes, so the comparison starts at the hunk. Git
    // shows three rows of context: the change in row 4 gives rows 1 to 7.
    const std::size_t hunk = diff.find("@@");
    ASSERT_NE(hunk, std::string::npos) << diff;
    EXPECT_EQ(diff.substr(hunk),
              "@@ -1,7 +1,7 @@\n"
              " P...................\n"
              " .........H.---------\n"
              " .........H..........\n"
              "-..#####..H..........\n"
              "+..####H..H..........\n"
              " .........H..........\n"
              " .........H..........\n"
              " .........H..........\n");
}

TEST(ConvertDiff, SaysWhichCellsChangedInRunsAndExitsAsDiffDoes) {
    TempDir dir;
    const std::string a = dir.file("a.trq");
    const std::string b = dir.file("b.trq");
    writeBytes(a, formatMap(smallLevel()));
    MapGrid g = smallLevel();
    // Cells join into a run when they are neighbours in one row and have the same old and new
    // codes.
    for (int x = 3; x <= 5; ++x) g.set(x, 4, 2);  // bricks to ladder
    g.set(6, 4, 6);                               // bricks to concrete: a run of its own
    g.set(12, 9, 9);                              // a code no material has
    g.set(1, 10, 5);                              // the next row: not joined to row 9
    g.set(20, 21, 5);                             // border cells
    g.set(21, 21, 5);
    writeBytes(b, formatMap(g));
    // The first value is good and the second is not, so reading fails partway through the file.
    writeBytes(dir.file("bad.trq"), "0\r\n1x\r\n");

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    // The status is 0 for equal maps, 1 for different ones and 2 for trouble, as with diff. In the
    // last case a and b do differ, yet nothing is printed, because the output path is refused
    // first.
    const std::vector<Case> cases = {
        {{"diff", a, b},
         1,
         "row 4, columns 3 to 5: bricks → ladder\n"
         "row 4, column 6: bricks → concrete\n"
         "row 9, column 12: space → code 9\n"
         "row 10, column 1: space → bricks\n"
         "row 21, columns 20 to 21: space → bricks\n",
         ""},
        {{"diff", b, a},
         1,
         "row 4, columns 3 to 5: ladder → bricks\n"
         "row 4, column 6: concrete → bricks\n"
         "row 9, column 12: code 9 → space\n"
         "row 10, column 1: bricks → space\n"
         "row 21, columns 20 to 21: bricks → space\n",
         ""},
        {{"diff", a, a}, 0, "", ""},
        {{"diff", a, dir.file("gone.trq")},
         2,
         "",
         "Cannot open file " + dir.file("gone.trq") + ".\n"},
        {{"diff", dir.file("bad.trq"), a}, 2, "", "'1x' is not a valid integer value.\n"},
        {{"diff", a},
         2,
         "",
         "trellin-convert: diff needs two maps, A and B\n"
         "Try 'trellin-convert --help' for more information.\n"},
        {{"diff", a, b, "--png", a}, 2, "", "Output file " + a + " would replace an input file.\n"},
    };
    for (const Case& c : cases) {
        // The case with one map has no third argument to use as its label.
        SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : c.args[1]);
        const RunResult r = runConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The refused --png left the input as it was.
    EXPECT_EQ(readBytes(a), formatMap(smallLevel()));
}

TEST(ConvertDiff, PngFramesEachChangedRunInRedOverTheNewerField) {
    TempDir dir;
    writeBytes(dir.file("a.trq"), formatMap(smallLevel()));
    MapGrid g = smallLevel();
    for (int x = 3; x <= 5; ++x) g.set(x, 4, 2);
    g.set(20, 20, -4);
    g.set(21, 5, 5);  // outside the picture: no frame
    writeBytes(dir.file("b.trq"), formatMap(g));

    const RunResult r =
        runConvert({"diff", "--png", dir.file("d.png"), dir.file("a.trq"), dir.file("b.trq")});
    // Status 1 still means that the maps differ; the picture is written all the same.
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out,
              "row 4, columns 3 to 5: bricks → ladder\n"
              "row 5, column 21: space → bricks\n"
              "row 20, column 20: space → trap\n");
    const QImage image(QString::fromStdString(dir.file("d.png")));
    // 20 cells of 16 pixels a side; the border has no place in the picture.
    ASSERT_EQ(image.size(), QSize(320, 320));
    // g is the second map given, the newer one, so the cells inside a frame show their new tiles.
    const FieldPicture field = pictureOf(g);

    // The frames, 2 pixels wide just inside the runs' squares: columns 3 to 5 of row 4 are
    // x 32..79, y 48..63; cell 20,20 is x 304..319, y 304..319.
    struct Box {
        int left, top, right, bottom;  // inclusive
    };
    const Box boxes[] = {{32, 48, 79, 63}, {304, 304, 319, 319}};
    const auto onFrame = [&](int x, int y) {
        for (const Box& b : boxes) {
            const bool inside = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
            // The box shrunk by 2 on each side. For the first box that is x 34 to 77 and y 50 to
            // 61, so 33,55 is on the frame and 34,55 is not.
            const bool inner =
                x >= b.left + 2 && x <= b.right - 2 && y >= b.top + 2 && y <= b.bottom - 2;
            if (inside && !inner) return true;
        }
        return false;
    };
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 320; ++x) {
            const QRgb expected = onFrame(x, y)         ? qRgb(255, 0, 0)
                                  : field.isWhite(x, y) ? qRgb(255, 255, 255)
                                                        : qRgb(0, 0, 0);
            // An assertion that stops at the first wrong pixel, as there are 102,400 of them.
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
    // A few points named outright.
    EXPECT_EQ(image.pixel(32, 48), qRgb(255, 0, 0));
    // These points do not go through onFrame, so a mistake in it cannot hide here: 33 is the
    // frame's second column and 34 the first pixel within it.
    EXPECT_EQ(image.pixel(33, 55), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(34, 55), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(319, 319), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace trellin
