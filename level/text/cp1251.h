// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace trellin {

// Conversions between UTF-8 and the single-byte Windows code page 1251, the encoding of
// every text the game and the map files use.

// Total: every byte maps to one character (0x98, unassigned, to U+0098).
std::string cp1251ToUtf8(std::string_view bytes);

// The character of one byte, as cp1251ToUtf8() decodes it; every one is a single UTF-16
// code unit.
char16_t cp1251Char(unsigned char byte);

// Each code point that code page 1251 lacks, and each malformed UTF-8 sequence, becomes
// `replacement`.
std::string utf8ToCp1251(std::string_view utf8, char replacement = '?');

}  // namespace trellin
