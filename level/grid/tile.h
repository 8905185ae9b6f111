// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "level/grid/geometry.h"

namespace trellin {

// An 8 x 8 one-bit picture: eight rows, top first; in each byte the most significant bit
// is the leftmost pixel and a 1 bit is white.
struct Tile {
    std::array<std::uint8_t, 8> rows{};

    // Requires: 0 <= column, row < 8.
    bool isWhite(int column, int row) const { return (rows[row] >> (7 - column)) & 1; }
    friend bool operator==(const Tile&, const Tile&) = default;
};

// A cell's 16 x 16 square of pixels, packed: sixteen rows, top first; in each, bit 15 is
// the leftmost pixel and a 1 bit is white.
struct SquareBits {
    std::array<std::uint16_t, kCellPixels> rows{};

    // Requires: 0 <= x, y < kCellPixels.
    bool isWhite(int x, int y) const { return (rows[y] >> (15 - x)) & 1u; }
    // The rows as four words: a step compares and hashes squares hundreds of times.
    constexpr std::array<std::uint64_t, 4> words() const {
        return std::bit_cast<std::array<std::uint64_t, 4>>(rows);
    }
    friend constexpr bool operator==(const SquareBits& a, const SquareBits& b) {
        const std::array<std::uint64_t, 4> x = a.words();
        const std::array<std::uint64_t, 4> y = b.words();
        return ((x[0] ^ y[0]) | (x[1] ^ y[1]) | (x[2] ^ y[2]) | (x[3] ^ y[3])) == 0;
    }
};

// A hash of a square's bits: each bit of it, high or low, depends on every bit of the square.
constexpr std::uint64_t hashOf(const SquareBits& bits) {
    const std::array<std::uint64_t, 4> w = bits.words();
    std::uint64_t h = w[0] * 0x9e3779b97f4a7c15ull ^ w[1] * 0xc2b2ae3d27d4eb4full ^
                      w[2] * 0x165667b19e3779f9ull ^ w[3] * 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// The one way a tile becomes pixels, wherever it is shown: each tile pixel a 2 x 2 block of
// the cell's square.
constexpr SquareBits squareOfTile(const Tile& tile) {
    SquareBits bits;
    for (int row = 0; row < 8; ++row) {
        std::uint16_t wide = 0;
        for (int column = 0; column < 8; ++column) {
            if ((tile.rows[row] >> (7 - column)) & 1)
                wide |= static_cast<std::uint16_t>(3u << (14 - 2 * column));
        }
        bits.rows[2 * row] = wide;
        bits.rows[2 * row + 1] = wide;
    }
    return bits;
}

}  // namespace trellin
