// SPDX-License-Identifier: MIT
#include "level/picture/field_picture.h"

#include <array>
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

constexpr std::uint32_t kWhiteWord = 0xffffffffu;
constexpr std::uint32_t kBlackWord = 0xff000000u;

// The same as 32-bit words.
constexpr auto kWordsOfBits = [] {
    std::array<std::array<std::uint32_t, 8>, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned i = 0; i < 8; ++i)
            table[bits][i] = (bits >> (7 - i)) & 1u ? kWhiteWord : kBlackWord;
    }
    return table;
}();

void writeRow(std::uint32_t* line, unsigned row) {
    std::memcpy(line, kWordsOfBits[row >> 8].data(), 8 * sizeof(std::uint32_t));
    std::memcpy(line + 8, kWordsOfBits[row & 0xffu].data(), 8 * sizeof(std::uint32_t));
}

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
    if (exists()) return;
    squares_.assign(std::size_t{kCells} * kCells, kWhiteSquare);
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

const FieldPicture::ReadySquare& FieldPicture::readySquare(const SquareBits& bits) {
    const auto same = [&bits](const ReadySquare& ready) {
        return ready.made && ready.bits == bits;
    };
    if (!ready_.empty() && same(ready_[lastReady_])) return ready_[lastReady_];
    const std::uint64_t hash = hashOf(bits);
    if (ready_.empty()) {
        ready_.resize(std::size_t{2} << kReadySetBits);
        replaced_.assign(std::size_t{1} << kReadySetBits, 0);
    }
    const auto set = static_cast<std::size_t>(hash >> (64 - kReadySetBits));
    ReadySquare* const places = &ready_[2 * set];
    for (int i = 0; i < 2; ++i) {
        if (same(places[i])) {
            replaced_[set] = static_cast<std::uint8_t>(1 - i);
            lastReady_ = 2 * set + static_cast<std::size_t>(i);
            return places[i];
        }
    }
    lastReady_ = 2 * set + replaced_[set];
    ReadySquare& made = places[replaced_[set]];
    replaced_[set] = static_cast<std::uint8_t>(1 - replaced_[set]);
    made.made = true;
    made.bits = bits;
    for (int dy = 0; dy < kCellPixels; ++dy)
        writeRow(made.words.data() + dy * kCellPixels, bits.rows[static_cast<std::size_t>(dy)]);
    return made;
}

std::size_t FieldPicture::indexOf(Cell cell) {
    return static_cast<std::size_t>(cellIndex(cell, kCells));
}

bool FieldPicture::isWhite(int px, int py) const {
    if (!exists() || px < 0 || py < 0 || px >= kSize || py >= kSize) return true;
    const std::size_t i = static_cast<std::size_t>(py) * kSize + static_cast<std::size_t>(px);
    if (withScreenPixels_) return screenPixels_[i] != kBlackWord;
    return pixels_[i] != kBlack;
}

void FieldPicture::drawTile(Cell cell, const Tile& tile) { setSquare(cell, squareOfTile(tile)); }

bool FieldPicture::drawCode(Cell cell, std::int32_t code) {
    const Material* material = materialOfCode(code);
    if (material == nullptr) return false;
    drawTile(cell, material->tile);
    return true;
}

SquareBits FieldPicture::square(Cell cell) const {
    // Squares lie on the 16-pixel grid, so one not inside the picture lies wholly outside.
    if (!exists() || !inside(squareOfCell(cell))) return kWhiteSquare;
    return squares_[indexOf(cell)];
}

void FieldPicture::setSquare(Cell cell, const SquareBits& bits) {
    create();
    const Square sq = squareOfCell(cell);
    if (!inside(sq)) return;
    squares_[indexOf(cell)] = bits;
    if (withScreenPixels_) {
        // The words alone, copied ready made: the grey bytes are made from them when asked
        // for.
        pixelsStale_ = true;
        const std::uint32_t* from = readySquare(bits).words.data();
        std::uint32_t* to = screenPixels_.data() + static_cast<std::size_t>(sq.top) * kSize +
                            static_cast<std::size_t>(sq.left);
#pragma GCC unroll 16
        for (int dy = 0; dy < kCellPixels; ++dy) {
            std::memcpy(to, from, kCellPixels * sizeof(std::uint32_t));
            to += kSize;
            from += kCellPixels;
        }
        return;
    }
#pragma GCC unroll 16
    for (int dy = 0; dy < kCellPixels; ++dy) {
        std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(sq.top + dy) * kSize +
                             static_cast<std::size_t>(sq.left);
        writeRow(line, bits.rows[static_cast<std::size_t>(dy)]);
    }
}

}  // namespace trellin
