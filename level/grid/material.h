// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "level/grid/tile.h"

namespace trellin {

// One of the ten materials the palette offers: the value a cell holds, the palette's
// caption, the one English word every text in English uses for it, the character a cell of
// it is written as in the field's plain-text form, and the tile a cell of it is drawn with.
struct Material {
    int position;              // in the palette, 0 (top) to 9; also its index in materials()
    std::int32_t code;         // the value a cell holds
    std::string_view caption;  // UTF-8; the game's own texts are code page 1251
    std::string_view sense;    // English: "bricks", "trap", ...
    char letter;               // printable ASCII, unique among the materials
    Tile tile;
};

inline constexpr int kMaterialCount = 10;
inline constexpr int kDefaultPosition = 4;  // bricks
inline constexpr int kSpacePosition = 1;    // code 0, the blank white tile

// All materials in palette order.
std::span<const Material> materials();

// Throws std::out_of_range for a position outside 0..9.
const Material& materialAt(int position);

// The one lookup by cell value: the material of `code`, or null for a code that no
// material has (such a cell has no tile and the game knows no such material).
const Material* materialOfCode(std::int32_t code);

// The tile a cell of this code is drawn with: the blank white tile for 0, nothing for a
// code outside the table.
inline std::optional<Tile> tileOfCode(std::int32_t code) {
    if (const Material* m = materialOfCode(code)) return m->tile;
    return std::nullopt;
}

}  // namespace trellin
