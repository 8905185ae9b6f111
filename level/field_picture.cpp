// SPDX-License-Identifier: MIT
#include "level/field_picture.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trellin {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kBlack = 0;

constexpr SquareBits kWhiteSquare = [] {
    SquareBits bits;
    bits.rows.fill(0xffff);
    return bits;
}();

#if defined(__SSE2__)

// Each byte with its bits in the opposite order.
constexpr auto kReversed = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned r = 0;
        for (unsigned i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
        table[b] = static_cast<std::uint8_t>(r);
    }
    return table;
}();

// A square's row of 16 pixels as its bit row.
std::uint16_t bitsOfRow(const std::uint8_t* line) {
    // One compare and one mask for the 16 bytes; the mask has the first pixel lowest.
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
    const auto black =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_setzero_si128())));
    const unsigned white = ~black & 0xffffu;
    return static_cast<std::uint16_t>(kReversed[white & 0xffu] << 8 | kReversed[white >> 8]);
}

#else

// Eight pixels as a bit row, a bit set for each that is not black, the first pixel in the
// most significant bit.
unsigned bitsOfBytes(const std::uint8_t* bytes) {
    unsigned row = 0;
    for (int i = 0; i < 8; ++i) row = (row << 1) | (bytes[i] != kBlack);
    return row;
}

std::uint16_t bitsOfRow(const std::uint8_t* line) {
    return static_cast<std::uint16_t>(bitsOfBytes(line) << 8 | bitsOfBytes(line + 8));
}

#endif

// Eight pixels of a bit row, the most significant bit leftmost, as eight bytes.
constexpr auto kBytesOfBits = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned i = 0; i < 8; ++i) table[bits][i] = (bits >> (7 - i)) & 1u ? kWhite : kBlack;
    }
    return table;
}();

// A bit row as the square's 16 pixels: two 8-byte copies, fewer steps than building them.
void writeRow(std::uint8_t* line, unsigned row) {
    std::memcpy(line, kBytesOfBits[row >> 8].data(), 8);
    std::memcpy(line + 8, kBytesOfBits[row & 0xffu].data(), 8);
}

}  // namespace

bool FieldPicture::inside(const Square& sq) {
    return sq.left >= 0 && sq.top >= 0 && sq.right <= kSize && sq.bottom <= kSize;
}

void FieldPicture::create() {
    if (!exists()) pixels_.assign(std::size_t{kSize} * kSize, kWhite);
}

bool FieldPicture::isWhite(int px, int py) const {
    if (!exists() || px < 0 || py < 0 || px >= kSize || py >= kSize) return true;
    return pixels_[static_cast<std::size_t>(py) * kSize + static_cast<std::size_t>(px)] != kBlack;
}

void FieldPicture::drawTile(Cell cell, const Tile& tile) { setSquare(cell, squareOfTile(tile)); }

bool FieldPicture::drawCode(Cell cell, std::int32_t code) {
    const Material* material = materialOfCode(code);
    if (material == nullptr) return false;
    drawTile(cell, material->tile);
    return true;
}

SquareBits FieldPicture::square(Cell cell) const {
    const Square sq = squareOfCell(cell);
    // Squares lie on the 16-pixel grid, so one not inside the picture lies wholly outside.
    if (!exists() || !inside(sq)) return kWhiteSquare;
    // The history reads hundreds of squares per step: a row at a time.
    SquareBits bits;
#pragma GCC unroll 16
    for (int dy = 0; dy < kCellPixels; ++dy) {
        const std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(sq.top + dy) * kSize +
                                   static_cast<std::size_t>(sq.left);
        bits.rows[static_cast<std::size_t>(dy)] = bitsOfRow(line);
    }
    return bits;
}

void FieldPicture::setSquare(Cell cell, const SquareBits& bits) {
    create();
    const Square sq = squareOfCell(cell);
    if (!inside(sq)) return;
#pragma GCC unroll 16
    for (int dy = 0; dy < kCellPixels; ++dy) {
        std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(sq.top + dy) * kSize +
                             static_cast<std::size_t>(sq.left);
        writeRow(line, bits.rows[static_cast<std::size_t>(dy)]);
    }
}

}  // namespace trellin
