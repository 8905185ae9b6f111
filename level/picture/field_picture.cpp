// SPDX-License-Identifier: MIT
#include "level/picture/field_picture.h"

#include <array>
#include <cstring>

namespace trellin {
namespace {

constexpr std::uint8_t kWhite = 255;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint32_t kWhiteWord = 0xffffffffu;
constexpr std::uint32_t kBlackWord = 0xff000000u;

constexpr SquareBits kWhiteSquare = [] {
    SquareBits bits;
    bits.rows.fill(0xffff);
    return bits;
}();

// The squares a picture can show, ready as bytes and as words: the blank first, then each
// material's tile in palette order. Made once; a drawing only copies rows of them.
struct ReadySquares {
    static constexpr int kPixels = kCellPixels * kCellPixels;
    std::array<SquareBits, kMaterialCount + 1> bits;
    std::array<std::array<std::uint8_t, kPixels>, kMaterialCount + 1> bytes;
    std::array<std::array<std::uint32_t, kPixels>, kMaterialCount + 1> words;
    // Per slot, the first slot whose square looks the same.
    std::array<FieldPicture::TileIndex, kMaterialCount + 1> alike;

    ReadySquares() {
        bits[0] = kWhiteSquare;
        for (const Material& m : materials()) {
            bits[static_cast<std::size_t>(m.position) + 1] = squareOfTile(m.tile);
        }
        for (std::size_t s = 0; s < bits.size(); ++s) {
            std::size_t first = 0;
            while (!(bits[first] == bits[s])) ++first;
            alike[s] = static_cast<FieldPicture::TileIndex>(static_cast<int>(first) - 1);
            for (int y = 0; y < kCellPixels; ++y) {
                for (int x = 0; x < kCellPixels; ++x) {
                    const bool white = bits[s].isWhite(x, y);
                    const auto i = static_cast<std::size_t>(y * kCellPixels + x);
                    bytes[s][i] = white ? kWhite : kBlack;
                    words[s][i] = white ? kWhiteWord : kBlackWord;
                }
            }
        }
    }
};

const ReadySquares& ready() {
    static const ReadySquares squares;
    return squares;
}

std::size_t slotOf(FieldPicture::TileIndex tile) { return static_cast<std::size_t>(tile + 1); }

// Copies a ready square's rows into the picture at (left, top).
template <typename Pixel>
void copySquare(Pixel* picture, const Pixel* square, const Square& sq) {
    Pixel* to = picture + static_cast<std::size_t>(sq.top) * FieldPicture::kSize +
                static_cast<std::size_t>(sq.left);
#pragma GCC unroll 16
    for (int dy = 0; dy < kCellPixels; ++dy) {
        std::memcpy(to, square, kCellPixels * sizeof(Pixel));
        to += FieldPicture::kSize;
        square += kCellPixels;
    }
}

}  // namespace

bool FieldPicture::inside(Cell cell) {
    // Squares lie on the 16-pixel grid, so one not inside the picture lies wholly outside.
    return cell.x >= 1 && cell.y >= 1 && cell.x <= kCells && cell.y <= kCells;
}

std::size_t FieldPicture::indexOf(Cell cell) {
    return static_cast<std::size_t>(cellIndex(cell, kCells));
}

void FieldPicture::create() {
    if (exists_) return;
    exists_ = true;
    tiles_.fill(kBlank);
    if (withScreenPixels_) {
        screenPixels_.assign(std::size_t{kSize} * kSize, kWhiteWord);
        pixelsStale_ = true;
    } else {
        pixels_.assign(std::size_t{kSize} * kSize, kWhite);
    }
}

const std::uint8_t* FieldPicture::pixels() const {
    if (!exists()) return nullptr;
    if (pixelsStale_) {
        // R = G = B: a word's lowest byte is its grey.
        pixels_.resize(screenPixels_.size());
        for (std::size_t i = 0; i < screenPixels_.size(); ++i)
            pixels_[i] = static_cast<std::uint8_t>(screenPixels_[i] & 0xffu);
        pixelsStale_ = false;
    }
    return pixels_.data();
}

bool FieldPicture::isWhite(int px, int py) const {
    if (!exists() || px < 0 || py < 0 || px >= kSize || py >= kSize) return true;
    const std::size_t i = static_cast<std::size_t>(py) * kSize + static_cast<std::size_t>(px);
    if (withScreenPixels_) return screenPixels_[i] != kBlackWord;
    return pixels_[i] != kBlack;
}

bool FieldPicture::drawCode(Cell cell, std::int32_t code) {
    const Material* material = materialOfCode(code);
    if (material == nullptr) return false;
    setTile(cell, static_cast<TileIndex>(material->position));
    return true;
}

FieldPicture::TileIndex FieldPicture::tileAt(Cell cell) const {
    if (!exists() || !inside(cell)) return kBlank;
    return tiles_[indexOf(cell)];
}

void FieldPicture::setTile(Cell cell, TileIndex tile) {
    create();
    if (!inside(cell)) return;
    tiles_[indexOf(cell)] = keptAs(tile);
    const Square sq = squareOfCell(cell);
    if (withScreenPixels_) {
        // The words alone: the grey bytes are made from them when asked for.
        pixelsStale_ = true;
        copySquare(screenPixels_.data(), ready().words[slotOf(tile)].data(), sq);
        return;
    }
    copySquare(pixels_.data(), ready().bytes[slotOf(tile)].data(), sq);
}

FieldPicture::TileIndex FieldPicture::keptAs(TileIndex tile) { return ready().alike[slotOf(tile)]; }

SquareBits FieldPicture::square(Cell cell) const { return ready().bits[slotOf(tileAt(cell))]; }

}  // namespace trellin
