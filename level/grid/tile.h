// SPDX-License-Identifier: MIT
#pragma once

#include <array>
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
    friend bool operator==(const SquareBits&, const SquareBits&) = default;
};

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
