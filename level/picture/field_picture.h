// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/material.h"
#include "level/grid/tile.h"

namespace trellin {

// The picture of the field, as the editor shows it and the converter renders it:
// kFieldPixels x kFieldPixels pixels, one byte each, 0 black and 255 white, rows top first.
// It does not exist until the first cell is drawn; then it is made white and keeps every
// square drawn into it. A picture made with screen pixels keeps its pixels as 32-bit words
// 0xffRRGGBB (R = G = B), the form screens take, so that showing it needs no conversion, and
// draws each square only so; its grey bytes are made from the words when pixels() is asked
// for them, and are the same bytes. Nothing here throws but std::bad_alloc.
class FieldPicture {
public:
    static constexpr int kSize = kFieldPixels;

    FieldPicture() = default;
    explicit FieldPicture(bool withScreenPixels) : withScreenPixels_(withScreenPixels) {}

    bool exists() const { return !squares_.empty(); }

    // kSize * kSize bytes once the picture exists; null before. For a picture with screen
    // pixels they are made from the words here, and stay valid until the next drawing.
    const std::uint8_t* pixels() const;

    // kSize * kSize words once a picture made with screen pixels exists; null otherwise.
    const std::uint32_t* screenPixels() const {
        return exists() && withScreenPixels_ ? screenPixels_.data() : nullptr;
    }

    // White where the picture does not exist or the point lies outside it.
    bool isWhite(int px, int py) const;

    // Draws `tile` into the cell's square as squareOfTile() makes it. Creates the
    // picture first; a square not inside the picture then draws nothing.
    void drawTile(Cell cell, const Tile& tile);

    // Draws the tile of `code` as drawTile() does. A code without a tile draws nothing,
    // does not create the picture, and gives false.
    bool drawCode(Cell cell, std::int32_t code);

    // The cell's square as it is now (white where the picture does not exist or the square
    // lies outside it), and the same put back; putting back creates the picture.
    SquareBits square(Cell cell) const;
    void setSquare(Cell cell, const SquareBits& bits);

private:
    static constexpr int kCells = kSize / kCellPixels;
    static bool inside(const Square& sq);
    static std::size_t indexOf(Cell cell);
    void create();

    bool withScreenPixels_ = false;
    // The grey bytes. With screen pixels: made from the words when asked for, and stale
    // after a drawing until then.
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool pixelsStale_ = false;
    std::vector<std::uint32_t> screenPixels_;
    // Each square as last drawn, row by row: the history reads hundreds a step, and
    // reading them back from the pixels cost more than the drawing.
    std::vector<SquareBits> squares_;
    // With screen pixels: the words of squares drawn, each in one of the two places of the
    // set its bits hash to, so that a step drawing a few tiles hundreds of times makes their
    // words once and copies them row by row. A square finding both places taken takes the
    // one used less recently.
    struct ReadySquare {
        bool made = false;
        SquareBits bits;
        std::array<std::uint32_t, kCellPixels * kCellPixels> words;
    };
    static constexpr int kReadySetBits = 5;
    const ReadySquare& readySquare(const SquareBits& bits);
    std::vector<ReadySquare> ready_;      // two a set
    std::vector<std::uint8_t> replaced_;  // per set: the place to take next
    // The place of the square found last, tried first: a fill draws one square 400 times.
    std::size_t lastReady_ = 0;
};

}  // namespace trellin
