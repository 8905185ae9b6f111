// SPDX-License-Identifier: MIT
#include "level/picture/grey_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace trellin {
namespace {

constexpr int kSide = FieldPicture::kSize;

// Concrete and hole in a checkerboard: cell edges and fine tile detail everywhere.
FieldPicture checkerboard() {
    FieldPicture picture;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) picture.drawCode({x, y}, (x + y) % 2 ? 6 : -4);
    }
    return picture;
}

// Field pixels no tile draws, for patterns: grey bytes in rows, as a picture's pixels().
using Pixels = std::vector<std::uint8_t>;

// Every square of the field with the same 16 rows of bits, a 1 bit white.
Pixels filled(std::uint16_t row) {
    Pixels pixels(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            pixels[static_cast<std::size_t>(y * kSide + x)] = (row >> (15 - x % 16)) & 1u ? 255 : 0;
        }
    }
    return pixels;
}

// White but for one black field pixel at (0, 0).
Pixels onePixelAtTopLeft() {
    Pixels pixels = filled(0xFFFF);
    pixels[0] = 0;
    return pixels;
}

int fieldValue(const FieldPicture& picture, int x, int y) {
    return picture.isWhite(x, y) ? 255 : 0;
}

// The box filter worked out in floating point, pixel by pixel over the covered area.
int referenceGrey(const FieldPicture& picture, int size, int x, int y) {
    const double step = static_cast<double>(kSide) / size;
    const double left = x * step, top = y * step;
    double sum = 0;
    for (int fy = static_cast<int>(top); fy < kSide && fy < top + step; ++fy) {
        const double h = std::min(fy + 1.0, top + step) - std::max<double>(fy, top);
        for (int fx = static_cast<int>(left); fx < kSide && fx < left + step; ++fx) {
            const double w = std::min(fx + 1.0, left + step) - std::max<double>(fx, left);
            if (w > 0 && h > 0) sum += w * h * fieldValue(picture, fx, fy);
        }
    }
    return static_cast<int>(std::floor(sum / (step * step) + 0.5 + 1e-9));
}

TEST(ScaledPicture, EveryScaleMakesEachFieldPixelAnExactBlock) {
    const FieldPicture picture = checkerboard();
    for (int scale = 1; scale <= kMaxPictureScale; ++scale) {
        const GreyImage image = scaledPicture(picture, scale);
        ASSERT_EQ(image.width, kSide * scale);
        ASSERT_EQ(image.height, kSide * scale);
        ASSERT_EQ(image.bytes.size(), static_cast<std::size_t>(image.width) * image.height);
        EXPECT_TRUE(image.isBlackAndWhite());
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                ASSERT_EQ(image.at(x, y), fieldValue(picture, x / scale, y / scale))
                    << "scale " << scale << " at " << x << "," << y;
            }
        }
    }
}

TEST(ScaledPicture, APictureThatDoesNotExistIsWhiteAndScalesOutsideOneToEightThrow) {
    const GreyImage image = scaledPicture(FieldPicture{}, 2);
    ASSERT_EQ(image.width, 640);
    EXPECT_TRUE(
        std::all_of(image.bytes.begin(), image.bytes.end(), [](auto b) { return b == 255; }));
    EXPECT_THROW(scaledPicture(FieldPicture{}, 0), std::out_of_range);
    EXPECT_THROW(scaledPicture(FieldPicture{}, 9), std::out_of_range);
}

TEST(FittedPicture, SizesAndTheirPixels) {
    // Below 320 the side is the size; from 320 up, whole blocks of size / 320.
    const std::pair<int, int> sides[] = {{16, 16},   {100, 100}, {319, 319},   {320, 320},
                                         {321, 320}, {640, 640}, {2559, 2240}, {2560, 2560}};
    const FieldPicture picture = checkerboard();
    for (const auto& [size, side] : sides) {
        const GreyImage image = fittedPicture(picture, size);
        ASSERT_EQ(image.width, side) << size;
        ASSERT_EQ(image.height, side) << size;
        if (size >= kSide) {
            const GreyImage blocks = scaledPicture(picture, side / kSide);
            EXPECT_EQ(image.bytes, blocks.bytes) << size;
        }
    }
    EXPECT_THROW(fittedPicture(picture, 15), std::out_of_range);
    EXPECT_THROW(fittedPicture(picture, 2561), std::out_of_range);
}

TEST(FittedPicture, UniformAreasKeepTheirValue) {
    for (const int size : {16, 100, 319}) {
        for (const std::uint8_t b : fittedPicture(FieldPicture{}, size).bytes) {
            ASSERT_EQ(b, 255) << size;
        }
        for (const auto& [pixels, value] : {std::pair{filled(0xFFFF), 255}, {filled(0), 0}}) {
            const GreyImage image = fittedPicture(pixels.data(), size);
            for (const std::uint8_t b : image.bytes) ASSERT_EQ(b, value) << size;
        }
        // The left half black: each side keeps its value; only a column straddling the
        // middle (at 319) may turn grey.
        Pixels halves = filled(0xFFFF);
        for (int y = 0; y < kSide; ++y) {
            std::fill_n(halves.begin() + y * kSide, kSide / 2, std::uint8_t{0});
        }
        const GreyImage image = fittedPicture(halves.data(), size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const double middle = size / 2.0;
                if (x + 1 <= middle) {
                    ASSERT_EQ(image.at(x, y), 0) << size << ":" << x << "," << y;
                }
                if (x >= middle) {
                    ASSERT_EQ(image.at(x, y), 255) << size << ":" << x << "," << y;
                }
            }
        }
    }
}

TEST(FittedPicture, KnownPatternsGiveTheirGreys) {
    // One-pixel stripes, black first: every box holds as much black as white at 16 and 160
    // (boxes of 20 and 2 pixels): 127.5 rounds to 128.
    const Pixels stripes = filled(0x5555);
    for (const int size : {16, 160}) {
        const GreyImage image = fittedPicture(stripes.data(), size);
        for (const std::uint8_t b : image.bytes) ASSERT_EQ(b, 128) << size;
    }

    // One black pixel at 100: the first box is 3.2 x 3.2 pixels, 1 of its 10.24 black:
    // 255 x 9.24 / 10.24 = 230.1. Its neighbours hold none of it.
    const Pixels dot = onePixelAtTopLeft();
    GreyImage image = fittedPicture(dot.data(), 100);
    EXPECT_EQ(image.at(0, 0), 230);
    EXPECT_EQ(image.at(1, 0), 255);
    EXPECT_EQ(image.at(0, 1), 255);
    // At 16 the box is 20 x 20: 255 x 399 / 400 = 254.4.
    image = fittedPicture(dot.data(), 16);
    EXPECT_EQ(image.at(0, 0), 254);
    EXPECT_FALSE(image.isBlackAndWhite());
}

TEST(FittedPicture, EveryGreyIsTheAreaWeightedMean) {
    const FieldPicture picture = checkerboard();
    for (const int size : {16, 100, 319}) {
        const GreyImage image = fittedPicture(picture, size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                ASSERT_EQ(image.at(x, y), referenceGrey(picture, size, x, y))
                    << size << ":" << x << "," << y;
            }
        }
    }
}

TEST(ThumbnailPicture, IsTheFittedPictureInAOnePixelGreyFrame) {
    for (const int size : {16, 100, 640}) {
        const GreyImage fitted = fittedPicture(checkerboard(), size);
        const GreyImage thumb = thumbnailPicture(checkerboard(), size);
        ASSERT_EQ(thumb.width, fitted.width);
        ASSERT_EQ(thumb.height, fitted.height);
        for (int y = 0; y < thumb.height; ++y) {
            for (int x = 0; x < thumb.width; ++x) {
                const bool frame =
                    x == 0 || y == 0 || x == thumb.width - 1 || y == thumb.height - 1;
                ASSERT_EQ(thumb.at(x, y), frame ? 128 : fitted.at(x, y))
                    << size << ":" << x << "," << y;
            }
        }
    }
    // An empty level: white inside the frame.
    const GreyImage empty = thumbnailPicture(FieldPicture{}, 16);
    EXPECT_EQ(empty.at(0, 7), 128);
    EXPECT_EQ(empty.at(1, 7), 255);
    EXPECT_EQ(empty.at(15, 15), 128);
}

}  // namespace
}  // namespace trellin
