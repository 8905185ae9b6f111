/*
 * Keeps two constant tables, materials in palette order and tiles by code, and answers lookups in
 * them. Only the codes link the tables: to get from a palette position to a picture, take the
 * material from materialAt and pass its code to tileOfCode. Both list the same ten codes, and a
 * material whose code had no tile would get nothing there.
 */
#include "level/material.h"

#include <stdexcept>

namespace trellin {
namespace {

// materialAt finds an entry by its index, so the order here must follow the first number of each.
constexpr std::array<Material, kMaterialCount> kMaterials = {{
    {0, -2, "-2 ящик"},
    {1, 0, "0 пробел"},
    {2, 1, "1 канат"},
    {3, 2, "2 лестница"},
    {4, 5, "5 кирпичи"},
    {5, 6, "6 бетон"},
    {6, -3, "-3 спасение"},
    {7, -4, "-4 дыра"},
    {8, -5, "-5 лох"},
    {9, -6, "-6 you"},
}};

struct CodedTile {
    std::int32_t code;
    Tile tile;
};

constexpr std::array<CodedTile, kMaterialCount> kTiles = {{
    {-2, {{0xFF, 0xFF, 0xFF, 0x81, 0xBD, 0xBD, 0x81, 0xFF}}},
    {0, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
    {1, {{0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
    {2, {{0xBD, 0x81, 0xBD, 0xBD, 0xBD, 0x81, 0xBD, 0xBD}}},
    {5, {{0x20, 0x20, 0x20, 0xFF, 0x04, 0x04, 0x04, 0xFF}}},
    {6, {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}}},
    {-3, {{0xA5, 0x99, 0xBD, 0xBD, 0xA5, 0x99, 0xBD, 0xBD}}},
    {-4, {{0xDF, 0xDF, 0xDF, 0x00, 0xFB, 0xFB, 0xFB, 0x00}}},
    {-5, {{0xA5, 0xAD, 0xC3, 0xEF, 0xEF, 0xE7, 0xEB, 0xEB}}},
    {-6, {{0x18, 0x18, 0x81, 0xC3, 0xC3, 0x81, 0x18, 0x18}}},
}};

}  // namespace

std::span<const Material> materials() { return kMaterials; }

const Material& materialAt(int position) {
    if (position < 0 || position >= kMaterialCount) {
        throw std::out_of_range("palette position out of range");
    }
    return kMaterials[static_cast<std::size_t>(position)];
}

std::optional<Tile> tileOfCode(std::int32_t code) {
    for (const CodedTile& t : kTiles) {
        if (t.code == code) return t.tile;
    }
    // A code outside the table, such as 3, ends up here.
    return std::nullopt;
}

}  // namespace trellin
