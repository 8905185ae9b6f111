// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "level/picture/grey_image.h"

namespace trellin {

// A small bitmap font of the printable ASCII characters (space to ~), for names drawn into
// pictures without a font library.

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Seven rows, top first; bit 4 is the leftmost pixel, a set bit is ink.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// What a character that has no glyph is drawn as: a hollow box.
inline constexpr Glyph kPlaceholderGlyph = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// The glyph of `c`, or kPlaceholderGlyph outside space to ~.
const Glyph& glyphOf(char32_t c);

// The characters of `text` as drawn: each byte of printable ASCII as itself, and each other
// character (a whole UTF-8 sequence, or one byte that starts none) as one U+FFFD, which
// glyphOf() draws as the placeholder. Text is drawn, never interpreted.
std::vector<char32_t> drawnCharacters(std::string_view text);

// Draws `characters` into `image` in `ink`, the first glyph's top-left corner at (left, top),
// kGlyphAdvance pixels apart; pixels outside the image are left out.
void drawCharacters(GreyImage& image, int left, int top, const std::vector<char32_t>& characters,
                    std::uint8_t ink);

}  // namespace trellin
