// SPDX-License-Identifier: MIT
#include "convert/grey_png.h"

#include <png.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "level/text/level_error.h"

namespace trellin {
namespace {

struct Sink {
    std::string bytes;
};

// libpng reports errors by longjmp. No C++ object may be alive across that jump, and no
// exception may pass through libpng's C frames, so these callbacks catch what they must and
// only then hand libpng the failure.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        sink->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        appended = false;
    }
    if (!appended) png_error(png, "out of memory");
}

void onFlush(png_structp) {}

// One row of black (0) and white (not 0) pixels at one bit each, leftmost pixel in the top
// bit. Eight pixels of 0 or 255 become one byte with one mask and one multiplication: the
// mask keeps a different bit of each byte and the product adds them up in its top byte.
void packBits(const std::uint8_t* from, std::size_t width, png_bytep to) {
    std::size_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 8 <= width; x += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, from + x, 8);
            to[x / 8] =
                static_cast<png_byte>(((word & 0x0102040810204080u) * 0x0101010101010101u) >> 56);
        }
    }
    for (; x < width; ++x) {
        if (from[x] != 0) to[x / 8] |= static_cast<png_byte>(0x80u >> (x % 8));
    }
}

// Every row of the PNG, already in its bit depth, `stride` bytes apart in `rows`. Only
// plain data lives in this frame between setjmp and the end, so a jump out is safe.
bool encode(png_structp png, png_infop info, Sink* sink, int width, int height, int bitDepth,
            int colourType, png_bytep rows, std::size_t stride) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, sink, onWrite, onFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Filters rarely pay for themselves on one-bit rows.
    if (bitDepth == 1) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rows + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    return true;
}

// The PNG of rows already in their bit depth and colour type. Throws as greyPng().
std::string encodedPng(int width, int height, int bitDepth, int colourType, png_bytep rows,
                       std::size_t stride) {
    const LevelError failure("Cannot make the PNG picture");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) throw failure;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw failure;
    }
    Sink sink;
    const bool written =
        encode(png, info, &sink, width, height, bitDepth, colourType, rows, stride);
    png_destroy_write_struct(&png, &info);
    if (!written) throw failure;
    return std::move(sink.bytes);
}

}  // namespace

std::string greyPng(const GreyImage& image) {
    const bool oneBit = image.isBlackAndWhite();
    const auto width = static_cast<std::size_t>(image.width);
    const std::size_t stride = oneBit ? (width + 7) / 8 : width;
    std::vector<png_byte> rows(stride * static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        const std::uint8_t* from = image.bytes.data() + y * width;
        png_bytep to = rows.data() + y * stride;
        if (!oneBit) {
            std::copy(from, from + width, to);
            continue;
        }
        packBits(from, width, to);
    }

    return encodedPng(image.width, image.height, oneBit ? 1 : 8, PNG_COLOR_TYPE_GRAY, rows.data(),
                      stride);
}

std::string colourPng(const ColourImage& image) {
    std::vector<png_byte> rows(image.bytes.begin(), image.bytes.end());
    return encodedPng(image.width, image.height, 8, PNG_COLOR_TYPE_RGB, rows.data(),
                      static_cast<std::size_t>(image.width) * 3);
}

}  // namespace trellin
