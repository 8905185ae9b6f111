#include "level/field_picture.h"

namespace trellin {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kBlack = 0;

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
    SquareBits bits;
    const Square sq = squareOfCell(cell);
    if (exists() && inside(sq)) {
        // The history reads hundreds of squares per step: straight from the rows.
        for (int dy = 0; dy < kCellPixels; ++dy) {
            const std::uint8_t* line = pixels_.data() +
                                       static_cast<std::size_t>(sq.top + dy) * kSize +
                                       static_cast<std::size_t>(sq.left);
            unsigned row = 0;
            for (int dx = 0; dx < kCellPixels; ++dx) row = (row << 1) | (line[dx] != kBlack);
            bits.rows[static_cast<std::size_t>(dy)] = static_cast<std::uint16_t>(row);
        }
        return bits;
    }
    for (int dy = 0; dy < kCellPixels; ++dy) {
        std::uint16_t row = 0;
        for (int dx = 0; dx < kCellPixels; ++dx) {
            if (isWhite(sq.left + dx, sq.top + dy))
                row |= static_cast<std::uint16_t>(1u << (15 - dx));
        }
        bits.rows[static_cast<std::size_t>(dy)] = row;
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
        for (int dx = 0; dx < kCellPixels; ++dx)
            line[dx] = (row >> (15 - dx)) & 1u ? kWhite : kBlack;
    }
}

}  // namespace trellin
