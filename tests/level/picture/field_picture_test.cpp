// SPDX-License-Identifier: MIT
#include "level/picture/field_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace trellin {
namespace {

// The expected 16 x 16 square of a tile: each tile pixel a 2 x 2 block.
SquareBits stretched(const Tile& tile) {
    SquareBits bits;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (tile.isWhite(x / 2, y / 2))
                bits.rows[y] |= static_cast<std::uint16_t>(1u << (15 - x));
        }
    }
    return bits;
}

TEST(SquareOfTile, EachTilePixelIsATwoByTwoBlockReadBackByIsWhite) {
    for (const Material& m : materials()) {
        SCOPED_TRACE(m.code);
        const SquareBits bits = squareOfTile(m.tile);
        EXPECT_EQ(bits, stretched(m.tile));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(bits.isWhite(x, y), m.tile.isWhite(x / 2, y / 2));
        }
    }
    // One white pixel at each corner of the tile lands in the matching corner block.
    const SquareBits corners = squareOfTile(Tile{{0x81, 0, 0, 0, 0, 0, 0, 0x81}});
    EXPECT_EQ(corners.rows[0], 0xC003);
    EXPECT_EQ(corners.rows[1], 0xC003);
    EXPECT_EQ(corners.rows[2], 0);
    EXPECT_EQ(corners.rows[15], 0xC003);
}

TEST(FieldPicture, DoesNotExistUntilTheFirstDrawThenIsWhiteBesideIt) {
    FieldPicture picture;
    EXPECT_FALSE(picture.exists());
    EXPECT_EQ(picture.pixels(), nullptr);
    EXPECT_TRUE(picture.isWhite(0, 0));

    picture.drawCode({2, 3}, 6);  // concrete: black but for its bottom row
    ASSERT_TRUE(picture.exists());
    int black = 0;
    for (int y = 0; y < FieldPicture::kSize; ++y) {
        for (int x = 0; x < FieldPicture::kSize; ++x) {
            const std::uint8_t p = picture.pixels()[y * FieldPicture::kSize + x];
            ASSERT_TRUE(p == 0 || p == 255);
            const bool inSquare = x >= 16 && x < 32 && y >= 32 && y < 48;
            if (p == 0) {
                ++black;
                ASSERT_TRUE(inSquare && y < 46) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(black, 16 * 14);
}

// Screen pixels are the grey pixels as words 0xffRRGGBB with R = G = B, through every way a
// square is drawn; a picture made without them keeps none.
TEST(FieldPicture, ScreenPixelsAreTheGreyPixelsAsWords) {
    FieldPicture plain;
    FieldPicture screen(true);
    EXPECT_EQ(screen.screenPixels(), nullptr);
    const auto draw = [](FieldPicture& p) {
        p.drawCode({2, 3}, 6);
        p.drawCode({20, 20}, -6);
        p.drawCode({21, 1}, 6);  // outside: nothing
        p.setTile({2, 3}, p.tileAt({20, 20}));
        p.drawCode({7, 1}, 5);
        p.setTile({8, 1}, FieldPicture::kBlank);
    };
    draw(plain);
    draw(screen);
    EXPECT_EQ(plain.screenPixels(), nullptr);
    ASSERT_NE(screen.screenPixels(), nullptr);
    int black = 0;
    for (int i = 0; i < FieldPicture::kSize * FieldPicture::kSize; ++i) {
        const std::uint32_t grey = screen.pixels()[i];
        ASSERT_EQ(plain.pixels()[i], grey) << i;
        ASSERT_EQ(screen.screenPixels()[i], 0xff000000u | grey << 16 | grey << 8 | grey) << i;
        black += grey == 0;
        ASSERT_EQ(screen.isWhite(i % FieldPicture::kSize, i / FieldPicture::kSize),
                  plain.isWhite(i % FieldPicture::kSize, i / FieldPicture::kSize))
            << i;
    }
    EXPECT_GT(black, 16 * 16);
    // The grey bytes made for pixels() follow a later drawing too.
    plain.drawCode({2, 3}, 5);
    screen.drawCode({2, 3}, 5);
    EXPECT_TRUE(std::equal(plain.pixels(),
                           plain.pixels() + FieldPicture::kSize * FieldPicture::kSize,
                           screen.pixels()));
}

// Every tile and the blank square drawn over each other in turn: the words stay the grey
// pixels, square by square, and each square is its tile's.
TEST(FieldPicture, ScreenPixelsFollowEveryTileDrawnOverAnother) {
    FieldPicture plain;
    FieldPicture screen(true);
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < 3000; ++i) {
        const Cell cell{static_cast<int>(next() % 21) + 1, static_cast<int>(next() % 21) + 1};
        // Runs of one tile, then another, old ones coming back.
        const auto tile = static_cast<FieldPicture::TileIndex>(
            (i / 7 + (i % 3 == 0 ? 0 : i / 50)) % (kMaterialCount + 1) - 1);
        plain.setTile(cell, tile);
        screen.setTile(cell, tile);
        ASSERT_EQ(screen.square(cell), plain.square(cell));
        if (inField(cell)) {
            ASSERT_EQ(screen.square(cell),
                      tile == FieldPicture::kBlank
                          ? stretched(Tile{{255, 255, 255, 255, 255, 255, 255, 255}})
                          : stretched(materialAt(tile).tile));
        }
    }
    for (int i = 0; i < FieldPicture::kSize * FieldPicture::kSize; ++i) {
        const std::uint32_t grey = plain.pixels()[i];
        ASSERT_EQ(screen.screenPixels()[i], 0xff000000u | grey << 16 | grey << 8 | grey) << i;
        ASSERT_EQ(screen.pixels()[i], grey) << i;
    }
}

TEST(FieldPicture, EachMaterialDrawsItsTileStretchedAndOthersNothing) {
    for (const Material& m : materials()) {
        SCOPED_TRACE(m.code);
        FieldPicture picture;
        picture.drawCode({20, 20}, 6);  // black under the square first
        EXPECT_TRUE(picture.drawCode({20, 20}, m.code));
        EXPECT_EQ(picture.square({20, 20}), stretched(m.tile));
    }
    for (std::int32_t code : {3, 4, 7, -1, -7, 25, INT32_MIN, INT32_MAX}) {
        FieldPicture picture;
        EXPECT_FALSE(picture.drawCode({1, 1}, code)) << code;
        EXPECT_FALSE(picture.exists());
        picture.drawCode({1, 1}, 6);
        const SquareBits before = picture.square({1, 1});
        EXPECT_FALSE(picture.drawCode({1, 1}, code));
        EXPECT_EQ(picture.square({1, 1}), before);
    }
}

TEST(FieldPicture, SquaresOutsideThePictureDrawNothingButCreateIt) {
    for (const Cell cell : {Cell{21, 1}, Cell{1, 21}, Cell{22, 22}, Cell{0, 5}, Cell{-3, -3}}) {
        FieldPicture picture;
        picture.drawCode(cell, 6);
        ASSERT_TRUE(picture.exists());
        for (int i = 0; i < FieldPicture::kSize * FieldPicture::kSize; ++i) {
            ASSERT_EQ(picture.pixels()[i], 255) << cell.x << "," << cell.y;
        }
        EXPECT_EQ(picture.square(cell), stretched(*tileOfCode(0)));
    }
}

TEST(FieldPicture, ATileTakenAndPutBackRestoresItsSquareExactly) {
    FieldPicture picture;
    picture.drawCode({5, 5}, -6);
    const FieldPicture::TileIndex figure = picture.tileAt({5, 5});
    const SquareBits figureSquare = picture.square({5, 5});
    picture.drawCode({5, 5}, 5);
    picture.drawCode({6, 5}, 2);
    EXPECT_NE(picture.square({5, 5}), figureSquare);
    const SquareBits ladder = picture.square({6, 5});
    picture.setTile({5, 5}, figure);
    EXPECT_EQ(picture.square({5, 5}), stretched(*tileOfCode(-6)));
    EXPECT_EQ(picture.square({6, 5}), ladder);  // the neighbour is untouched
    // A code without a tile leaves the tile there.
    EXPECT_FALSE(picture.drawCode({6, 5}, 7));
    EXPECT_EQ(picture.tileAt({6, 5}), materialOfCode(2)->position);

    // Space's tile is white: to the picture it is the blank square, so equal tiles mean equal
    // squares both ways.
    picture.drawCode({6, 5}, 0);
    EXPECT_EQ(picture.tileAt({6, 5}), FieldPicture::kBlank);
    for (const Material& a : materials()) {
        for (const Material& b : materials()) {
            FieldPicture p;
            p.drawCode({1, 1}, a.code);
            p.drawCode({2, 1}, b.code);
            EXPECT_EQ(p.tileAt({1, 1}) == p.tileAt({2, 1}), p.square({1, 1}) == p.square({2, 1}))
                << a.code << " " << b.code;
        }
    }

    FieldPicture fresh;
    EXPECT_EQ(fresh.tileAt({1, 1}), FieldPicture::kBlank);
    fresh.setTile({1, 1}, static_cast<FieldPicture::TileIndex>(materialOfCode(6)->position));
    ASSERT_TRUE(fresh.exists());
    EXPECT_FALSE(fresh.isWhite(15, 13));
    EXPECT_TRUE(fresh.isWhite(16, 0));
    EXPECT_EQ(fresh.tileAt({2, 1}), FieldPicture::kBlank);
    fresh.setTile({1, 1}, FieldPicture::kBlank);
    EXPECT_TRUE(fresh.isWhite(15, 13));
}

}  // namespace
}  // namespace trellin
