// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include "level/picture/field_picture.h"

namespace trellin {

// A picture of grey pixels, one byte each (0 black to 255 white), rows top first.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height

    // Requires: 0 <= x < width and 0 <= y < height.
    std::uint8_t at(int x, int y) const {
        return bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
    // True when every pixel is 0 or 255, so one bit per pixel holds the picture.
    bool isBlackAndWhite() const;
};

inline constexpr int kMaxPictureScale = 8;
inline constexpr int kMinFitSize = 16;
inline constexpr int kMaxFitSize = 2560;

// The field picture (white where it does not exist) with each pixel an exact
// `scale` x `scale` block: kFieldPixels * scale square. Throws std::out_of_range for a scale
// outside 1..kMaxPictureScale.
GreyImage scaledPicture(const FieldPicture& picture, int scale);
// The same for kFieldPixels * kFieldPixels grey pixels in rows, or for white when null.
GreyImage scaledPicture(const std::uint8_t* pixels, int scale);

// The field picture fitted into `size` x `size` pixels, for thumbnails. Below kFieldPixels
// it is exactly `size` square, each pixel the area-weighted mean of the field pixels it
// covers (rounded to the nearest grey), so edges turn grey and uniform areas keep their
// value. From kFieldPixels up it keeps whole-pixel blocks: scaledPicture() at
// size / kFieldPixels, a square of kFieldPixels times that, which may be smaller than
// `size` (321 gives 320, 2559 gives 2240). Throws std::out_of_range for a size outside
// kMinFitSize..kMaxFitSize.
GreyImage fittedPicture(const FieldPicture& picture, int size);
// The same for kFieldPixels * kFieldPixels grey pixels in rows, or for white when null.
GreyImage fittedPicture(const std::uint8_t* pixels, int size);

// The grey of a thumbnail's frame: darker than any fitted white, lighter than black.
inline constexpr std::uint8_t kThumbnailFrameGrey = 128;

// A level's thumbnail, wherever one is made: fittedPicture() with its outermost ring of
// pixels painted kThumbnailFrameGrey, so that an empty or sparse level still shows its edge.
// Same size as fittedPicture(). Throws std::out_of_range as it does.
GreyImage thumbnailPicture(const FieldPicture& picture, int size);

// An image of red, green and blue bytes, three to a pixel, rows top first.
struct ColourImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // width * height * 3
};

// `image` with each grey pixel as the same grey in colour.
ColourImage colourOf(const GreyImage& image);

}  // namespace trellin
