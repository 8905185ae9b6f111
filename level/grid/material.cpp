// SPDX-License-Identifier: MIT
#include "level/grid/material.h"

#include <array>
#include <stdexcept>

namespace trellin {
namespace {

// One material a line.
// clang-format off
constexpr std::array<Material, kMaterialCount> kMaterials = {{
    {0, -2, "-2 ящик", "box", '$', {{0xFF, 0xFF, 0xFF, 0x81, 0xBD, 0xBD, 0x81, 0xFF}}},
    {1, 0, "0 пробел", "space", '.', {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
    {2, 1, "1 канат", "rope", '-', {{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
    {3, 2, "2 лестница", "ladder", 'H', {{0xBD, 0x81, 0xBD, 0xBD, 0xBD, 0x81, 0xBD, 0xBD}}},
    {4, 5, "5 кирпичи", "bricks", '#', {{0x20, 0x20, 0x20, 0xFF, 0x04, 0x04, 0x04, 0xFF}}},
    {5, 6, "6 бетон", "concrete", '=', {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}}},
    {6, -3, "-3 спасение", "rescue ladder", 'R', {{0xA5, 0x99, 0xBD, 0xBD, 0xA5, 0x99, 0xBD, 0xBD}}},
    {7, -4, "-4 дыра", "trap", 'T', {{0xDF, 0xDF, 0xDF, 0x00, 0xFB, 0xFB, 0xFB, 0x00}}},
    {8, -5, "-5 лох", "enemy", 'E', {{0xA5, 0xAD, 0xC3, 0xEF, 0xEF, 0xE7, 0xEB, 0xEB}}},
    {9, -6, "-6 you", "player", 'P', {{0x18, 0x18, 0x81, 0xC3, 0xC3, 0x81, 0x18, 0x18}}},
}};
// clang-format on

constexpr bool positionsAreIndices() {
    // materialAt() and materialOfCode() use a position as an index into the table, so an entry out
    // of its place would hand back another material.
    for (int i = 0; i < kMaterialCount; ++i) {
        if (kMaterials[static_cast<std::size_t>(i)].position != i) return false;
    }
    for (int i = 0; i < kMaterialCount; ++i) {
        const char l = kMaterials[static_cast<std::size_t>(i)].letter;
        // The space is refused too: the lowest letter allowed is '!'.
        if (l <= ' ' || l > '~') return false;
        for (int j = 0; j < i; ++j) {
            if (kMaterials[static_cast<std::size_t>(j)].letter == l) return false;
        }
    }
    // Ties the hand-written kSpacePosition to the entry it has to name.
    return kMaterials[kSpacePosition].code == 0;
}
// Checked while compiling, so a table edit that breaks one of these rules stops the build.
static_assert(positionsAreIndices(), "positions are indices, letters printable and unique");

}  // namespace

std::span<const Material> materials() { return kMaterials; }

const Material& materialAt(int position) {
    // Tested before the cast, which would turn a negative position into a huge index.
    if (position < 0 || position >= kMaterialCount) {
        throw std::out_of_range("palette position out of range");
    }
    return kMaterials[static_cast<std::size_t>(position)];
}

const Material* materialOfCode(std::int32_t code) {
    // Codes lie in -6..6; a table over that range answers without a search.
    static constexpr auto kByCode = [] {
        // Slot code + 6 holds the material's position: code -6 is slot 0, code 0 is slot 6, code 6
        // is slot 12.
        std::array<std::int8_t, 13> byCode{};
        // Marks the codes without a material (-1, 3 and 4); the initial 0 would not do, since 0 is
        // the position of the box.
        byCode.fill(-1);
        // A material with a code outside -6..6 would index past the array and fail to compile; the
        // array and the range test below must then grow together.
        for (const Material& m : kMaterials)
            byCode[static_cast<std::size_t>(m.code + 6)] = static_cast<std::int8_t>(m.position);
        return byCode;
    }();
    // Comes before the addition, so code + 6 can neither overflow nor leave 0..12.
    if (code < -6 || code > 6) return nullptr;
    const int position = kByCode[static_cast<std::size_t>(code + 6)];
    // Points into the static table, so the caller never frees it. Code 5 reads slot 11, finds
    // position 4 and gives the bricks.
    return position < 0 ? nullptr : &kMaterials[static_cast<std::size_t>(position)];
}

}  // namespace trellin
