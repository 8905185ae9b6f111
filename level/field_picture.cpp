#include "level/field_picture.h"

#include <array>
#include <bit>
#include <cstring>

namespace trellin {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kBlack = 0;

constexpr SquareBits kWhiteSquare = [] {
    SquareBits bits;
    bits.rows.fill(0xffff);
    return bits;
}();

// Eight pixels of a bit row, the most significant bit leftmost, as eight bytes.
constexpr auto kBytesOfBits = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned i = 0; i < 8; ++i) table[bits][i] = (bits >> (7 - i)) & 1u ? kWhite : kBlack;
    }
    return table;
}();

// Eight pixels as a bit row, a bit set for each that is not black, the first pixel in the
// most significant bit.
unsigned bitsOfBytes(const std::uint8_t* bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        // Each byte's low bit becomes whether any of its bits is set; no bit crosses a byte.
        word |= word >> 4;
        word |= word >> 2;
        word |= word >> 1;
        word &= 0x0101010101010101u;
        // Gathers the eight low bits into the top byte, the first byte's highest.
        return static_cast<unsigned>((word * 0x8040201008040201u) >> 56);
    } else {
        unsigned row = 0;
        for (int i = 0; i < 8; ++i) row = (row << 1) | (bytes[i] != kBlack);
        return row;
    }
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
    // The history reads hundreds of squares per step: eight pixels at a time.
    SquareBits bits;
    for (int dy = 0; dy < kCellPixels; ++dy) {
        const std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(sq.top + dy) * kSize +
                                   static_cast<std::size_t>(sq.left);
        bits.rows[static_cast<std::size_t>(dy)] =
            static_cast<std::uint16_t>(bitsOfBytes(line) << 8 | bitsOfBytes(line + 8));
    }
    return bits;
}

void FieldPicture::setSquare(Cell cell, const SquareBits& bits) {
    create();
    const Square sq = squareOfCell(cell);
    if (!inside(sq)) return;
    for (int dy = 0; dy < kCellPixels; ++dy) {
        std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(sq.top + dy) * kSize +
                             static_cast<std::size_t>(sq.left);
        const unsigned row = bits.rows[static_cast<std::size_t>(dy)];
        std::memcpy(line, kBytesOfBits[row >> 8].data(), 8);
        std::memcpy(line + 8, kBytesOfBits[row & 0xffu].data(), 8);
    }
}

}  // namespace trellin
