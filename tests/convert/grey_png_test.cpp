// SPDX-License-Identifier: MIT
#include "convert/grey_png.h"

#include <gtest/gtest.h>

#include <QImage>

#include "level/text/level_error.h"

namespace trellin {
namespace {

struct Header {
    int bitDepth;
    int colourType;
};

// From the IHDR chunk, which always comes first.
Header headerOf(const std::string& png) {
    EXPECT_GE(png.size(), 26u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    return {static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25])};
}

QImage decoded(const std::string& png) {
    return QImage::fromData(QByteArray::fromStdString(png), "PNG")
        .convertToFormat(QImage::Format_Grayscale8);
}

void expectPixels(const QImage& image, const GreyImage& expected) {
    ASSERT_EQ(image.width(), expected.width);
    ASSERT_EQ(image.height(), expected.height);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            ASSERT_EQ(image.constScanLine(y)[x], expected.at(x, y)) << x << "," << y;
        }
    }
}

TEST(GreyPng, BlackAndWhiteIsOneBitAndGreyEightBitsAndBothReadBack) {
    // 13 wide: the rows of one bit end inside a byte.
    GreyImage bw{13, 5, {}};
    for (int i = 0; i < 13 * 5; ++i) bw.bytes.push_back(i % 3 ? 255 : 0);
    const std::string bwPng = greyPng(bw);
    EXPECT_EQ(headerOf(bwPng).bitDepth, 1);
    EXPECT_EQ(headerOf(bwPng).colourType, 0);  // greyscale
    expectPixels(decoded(bwPng), bw);

    GreyImage grey{16, 16, {}};
    for (int i = 0; i < 256; ++i) grey.bytes.push_back(static_cast<std::uint8_t>(i));
    const std::string greyBytes = greyPng(grey);
    EXPECT_EQ(headerOf(greyBytes).bitDepth, 8);
    EXPECT_EQ(headerOf(greyBytes).colourType, 0);
    expectPixels(decoded(greyBytes), grey);
}

TEST(GreyPng, AnImageLibpngRefusesGivesTheUsersMessage) {
    // libpng fails on an empty image by its error jump; that must come out as this error.
    try {
        greyPng(GreyImage{0, 0, {}});
        FAIL() << "no error";
    } catch (const LevelError& e) {
        EXPECT_STREQ(e.what(), "Cannot make the PNG picture");
    }
}

}  // namespace
}  // namespace trellin
