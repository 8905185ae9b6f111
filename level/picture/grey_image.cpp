// SPDX-License-Identifier: MIT
#include "level/picture/grey_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace trellin {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr int kSide = kFieldPixels;

std::uint8_t fieldPixel(const std::uint8_t* pixels, int x, int y) {
    return pixels == nullptr
               ? kWhite
               : pixels[static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)];
}

// One field pixel's share of an output pixel along one axis.
struct Share {
    int source;
    int weight;
};

// Along one axis, output pixel i spans [i * kSide, (i + 1) * kSide) and field pixel j spans
// [j * size, (j + 1) * size), both in units of 1 / (kSide * size) of the picture's side; the
// overlaps are whole numbers, and each output pixel's weights add up to kSide.
std::vector<std::vector<Share>> boxShares(int size) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        const int begin = i * kSide;
        const int end = begin + kSide;
        for (int j = begin / size; j < kSide && j * size < end; ++j) {
            const int overlap = std::min(end, (j + 1) * size) - std::max(begin, j * size);
            if (overlap > 0) shares[static_cast<std::size_t>(i)].push_back({j, overlap});
        }
    }
    return shares;
}

GreyImage boxFiltered(const std::uint8_t* pixels, int size) {
    const auto shares = boxShares(size);
    const auto n = static_cast<std::size_t>(size);

    // Columns first: `size` wide, kSide high, sums of weight x value (at most kSide * 255).
    std::vector<int> columns(n * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (std::size_t i = 0; i < n; ++i) {
            int sum = 0;
            for (const Share& s : shares[i]) sum += s.weight * fieldPixel(pixels, s.source, y);
            columns[static_cast<std::size_t>(y) * n + i] = sum;
        }
    }

    GreyImage image{size, size, std::vector<std::uint8_t>(n * n)};
    constexpr int kTotal = kSide * kSide;  // the weights of one output pixel
    for (std::size_t row = 0; row < n; ++row) {
        for (std::size_t x = 0; x < n; ++x) {
            int sum = 0;
            for (const Share& s : shares[row]) {
                sum += s.weight * columns[static_cast<std::size_t>(s.source) * n + x];
            }
            image.bytes[row * n + x] = static_cast<std::uint8_t>((sum + kTotal / 2) / kTotal);
        }
    }
    return image;
}

}  // namespace

bool GreyImage::isBlackAndWhite() const {
    // Eight pixels at a time: a byte is 0 or 255 when each of its bits equals the one below.
    constexpr std::uint64_t kUpperBits = 0xFEFEFEFEFEFEFEFEu;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        if (((word ^ (word << 1)) & kUpperBits) != 0) return false;
    }
    for (; i < bytes.size(); ++i) {
        if (bytes[i] != 0 && bytes[i] != 255) return false;
    }
    return true;
}

GreyImage scaledPicture(const FieldPicture& picture, int scale) {
    return scaledPicture(picture.pixels(), scale);
}

GreyImage scaledPicture(const std::uint8_t* pixels, int scale) {
    if (scale < 1 || scale > kMaxPictureScale) {
        throw std::out_of_range("picture scale " + std::to_string(scale));
    }
    const auto side = static_cast<std::size_t>(kSide * scale);
    GreyImage image{kSide * scale, kSide * scale, std::vector<std::uint8_t>(side * side, kWhite)};
    if (pixels == nullptr) return image;

    if (scale == 1) {
        std::copy_n(pixels, image.bytes.size(), image.bytes.data());
        return image;
    }
    // Each field row is widened once, then copied into the rows below it.
    const auto n = static_cast<std::size_t>(scale);
    const std::uint8_t* from = pixels;
    std::uint8_t* to = image.bytes.data();
    for (int y = 0; y < kSide; ++y, from += kSide) {
        for (std::size_t x = 0; x < kSide; ++x) std::fill_n(to + x * n, n, from[x]);
        for (std::size_t copy = 1; copy < n; ++copy) std::copy_n(to, side, to + copy * side);
        to += n * side;
    }
    return image;
}

GreyImage fittedPicture(const FieldPicture& picture, int size) {
    return fittedPicture(picture.pixels(), size);
}

GreyImage fittedPicture(const std::uint8_t* pixels, int size) {
    if (size < kMinFitSize || size > kMaxFitSize) {
        throw std::out_of_range("picture size " + std::to_string(size));
    }
    if (size >= kSide) return scaledPicture(pixels, size / kSide);
    return boxFiltered(pixels, size);
}

GreyImage thumbnailPicture(const FieldPicture& picture, int size) {
    GreyImage image = fittedPicture(picture, size);
    const auto frame = [&](int x, int y) {
        image.bytes[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                    static_cast<std::size_t>(x)] = kThumbnailFrameGrey;
    };
    for (int x = 0; x < image.width; ++x) {
        frame(x, 0);
        frame(x, image.height - 1);
    }
    for (int y = 0; y < image.height; ++y) {
        frame(0, y);
        frame(image.width - 1, y);
    }
    return image;
}

ColourImage colourOf(const GreyImage& image) {
    ColourImage colour{image.width, image.height,
                       std::vector<std::uint8_t>(image.bytes.size() * 3)};
    for (std::size_t i = 0; i < image.bytes.size(); ++i) {
        std::fill_n(colour.bytes.data() + i * 3, 3, image.bytes[i]);
    }
    return colour;
}

}  // namespace trellin
