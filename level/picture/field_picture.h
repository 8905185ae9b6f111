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
// It does not exist until the first cell is drawn; then every square is blank (white) and
// each cell keeps the tile drawn into it last, as an index: the picture's state is those 400
// indices, and its pixels are copied from the tiles' ready-made squares. A picture made with
// screen pixels keeps its pixels as 32-bit words 0xffRRGGBB (R = G = B), the form screens
// take, so that showing it needs no conversion; its grey bytes are made from the words when
// pixels() is asked for them, and are the same bytes. Nothing here throws but std::bad_alloc.
class FieldPicture {
public:
    static constexpr int kSize = kFieldPixels;
    // What a square shows: a material's tile, by its place in materials(), or kBlank.
    using TileIndex = std::int8_t;
    // The white square of a picture that was never drawn there.
    static constexpr TileIndex kBlank = -1;

    FieldPicture() = default;
    explicit FieldPicture(bool withScreenPixels) : withScreenPixels_(withScreenPixels) {}

    bool exists() const { return exists_; }

    // kSize * kSize bytes once the picture exists; null before. For a picture with screen
    // pixels they are made from the words here, and stay valid until the next drawing.
    const std::uint8_t* pixels() const;

    // kSize * kSize words once a picture made with screen pixels exists; null otherwise.
    const std::uint32_t* screenPixels() const {
        return exists() && withScreenPixels_ ? screenPixels_.data() : nullptr;
    }

    // White where the picture does not exist or the point lies outside it.
    bool isWhite(int px, int py) const;

    // Draws the tile of `code` into the cell's square, as squareOfTile() makes it, creating
    // the picture first; a square not inside the picture then draws nothing. A code without
    // a tile draws nothing, does not create the picture, and gives false.
    bool drawCode(Cell cell, std::int32_t code);

    // The tile the cell's square shows: kBlank where the picture does not exist or the square
    // lies outside it. setTile() shows `tile` there as drawCode() would, kBlank a white square.
    // Tiles that look alike are one to the picture: it keeps the first of them, kBlank before
    // the materials (space's white tile is kBlank), so that equal indices mean equal pixels
    // and the other way round.
    // Requires (setTile): kBlank <= tile < kMaterialCount.
    TileIndex tileAt(Cell cell) const;
    void setTile(Cell cell, TileIndex tile);
    // The index the picture keeps for `tile`: the first that looks like it.
    static TileIndex keptAs(TileIndex tile);

    // The cell's square as it is now, white where tileAt() is kBlank.
    SquareBits square(Cell cell) const;

private:
    static constexpr int kCells = kSize / kCellPixels;
    static bool inside(Cell cell);
    static std::size_t indexOf(Cell cell);
    void create();

    bool withScreenPixels_ = false;
    bool exists_ = false;
    std::array<TileIndex, std::size_t{kCells} * kCells> tiles_{};
    // The grey bytes. With screen pixels: made from the words when asked for, and stale
    // after a drawing until then.
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool pixelsStale_ = false;
    std::vector<std::uint32_t> screenPixels_;
};

}  // namespace trellin
