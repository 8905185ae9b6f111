// SPDX-License-Identifier: MIT
// sheet: many levels' thumbnails with their names in one picture.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>

#include "level/formats/map_format.h"
#include "level/picture/field_picture.h"
#include "level/picture/grey_image.h"
#include "tests/convert/field_pictures.h"
#include "tests/convert/run_convert.h"

namespace trellin {
namespace {

MapGrid smallLevel() {
    MapGrid g;
    g.set(1, 1, -6);
    for (int x = 3; x <= 7; ++x) g.set(x, 4, 5);
    for (int y = 2; y <= 9; ++y) g.set(10, y, 2);
    return g;
}

// FNV-1a over the picture's grey pixels, row by row.
std::uint64_t pixelHash(const QImage& image) {
    std::uint64_t hash = 14695981039346656037u;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            hash = (hash ^ image.constScanLine(y)[x]) * 1099511628211u;
        }
    }
    return hash;
}

TEST(ConvertSheet, DrawsTheThumbnailsInOrderWithTheirNamesUnder) {
    TempDir dir;
    // Nine maps: a second row. The last name has letters outside ASCII and is cut.
    const std::vector<std::string> names = {
        "small.trq", "empty.trq", "A-Z_0~9.trq",
        "d.trq",     "e.trq",     "f.trq",
        "g.trq",     "h.trq",     "\xc3\x9cnicode level, long.trq"};
    std::vector<std::string> args = {"sheet", "--png", dir.file("sheet.png")};
    for (std::size_t k = 0; k < names.size(); ++k) {
        writeBytes(dir.file(names[k]), formatMap(k % 2 == 0 ? smallLevel() : MapGrid{}));
        args.push_back(dir.file(names[k]));
    }
    const RunResult r = runConvert(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    const QImage image = QImage(QString::fromStdString(dir.file("sheet.png")))
                             .convertToFormat(QImage::Format_Grayscale8);
    // 8 + 8 x 112 + 8 wide, 8 + 2 x 112 + 8 high.
    ASSERT_EQ(image.size(), QSize(912, 240));
    const GreyImage small = thumbnailPicture(pictureOf(smallLevel()), 96);
    const GreyImage empty = thumbnailPicture(FieldPicture{}, 96);
    for (int k = 0; k < 9; ++k) {
        const GreyImage& thumb = k % 2 == 0 ? small : empty;
        const int left = 8 + (k % 8) * 112 + 8;
        const int top = 8 + (k / 8) * 112;
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                ASSERT_EQ(image.constScanLine(top + y)[left + x], thumb.at(x, y)) << k;
            }
        }
        // The frame's corners, and white around the thumbnail.
        EXPECT_EQ(image.constScanLine(top)[left], 128);
        EXPECT_EQ(image.constScanLine(top + 95)[left + 95], 128);
        EXPECT_EQ(image.constScanLine(top + 50)[left - 1], 255);
    }
    // "small.trq": 9 glyphs 6 pixels apart, 53 wide, centred from x 8 + 29 = 37, top at
    // y 8 + 96 + 4 = 108. The s's third row is .###.
    const uchar* row = image.constScanLine(110);
    EXPECT_EQ(row[37], 255);
    EXPECT_EQ(row[38], 0);
    EXPECT_EQ(row[39], 0);
    EXPECT_EQ(row[40], 0);
    EXPECT_EQ(row[41], 255);
    // The last name starts with a placeholder box: 18 characters (15 and "..."), 107 wide,
    // from x 8 + 2 = 10, top at y 8 + 112 + 100 = 220; the box's left column is all ink.
    for (int y = 220; y < 227; ++y) EXPECT_EQ(image.constScanLine(y)[10], 0) << y;
    EXPECT_EQ(image.constScanLine(221)[11], 255);
    // Looked at: the names read as given, the last as a box, "nicode level, ..." and the
    // thumbnails framed.
    EXPECT_EQ(pixelHash(image), 5963992227439008265u);
}

TEST(ConvertSheet, FailsWithNoPictureWhenAMapCannotBeRead) {
    TempDir dir;
    writeBytes(dir.file("a.trq"), formatMap(smallLevel()));
    const RunResult r =
        runConvert({"sheet", dir.file("a.trq"), dir.file("gone.trq"), "--png", dir.file("s.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, dir.file("gone.trq") + ": Cannot open file " + dir.file("gone.trq") + ".\n");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"a.trq"});

    const RunResult same = runConvert({"sheet", dir.file("a.trq"), "--png", dir.file("a.trq")});
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(same.err, "Output file " + dir.file("a.trq") + " would replace an input file.\n");
    EXPECT_EQ(readBytes(dir.file("a.trq")), formatMap(smallLevel()));
}

}  // namespace
}  // namespace trellin
