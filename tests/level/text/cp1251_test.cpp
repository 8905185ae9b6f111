// SPDX-License-Identifier: MIT
#include "level/text/cp1251.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

TEST(Cp1251, CaptionsRoundTrip) {
    const std::string utf8 = "5 кирпичи, Ёё, №, €, «»";
    const std::string bytes = utf8ToCp1251(utf8);
    EXPECT_EQ(bytes, "5 \xEA\xE8\xF0\xEF\xE8\xF7\xE8, \xA8\xB8, \xB9, \x88, \xAB\xBB");
    EXPECT_EQ(cp1251ToUtf8(bytes), utf8);
}

TEST(Cp1251, EveryByteDecodesAndEncodesBack) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(one)), one) << b;
    }
}

// The upper half of the page, as Python's cp1251 codec decodes it (0x98, which it leaves
// unassigned, stands for U+0098; the unseen ones are written as escapes).
constexpr const char8_t* kUpperHalf[128] = {
    u8"Ђ",      u8"Ѓ", u8"‚", u8"ѓ", u8"„", u8"…",      u8"†", u8"‡",  // 80
    u8"€",      u8"‰", u8"Љ", u8"‹", u8"Њ", u8"Ќ",      u8"Ћ", u8"Џ",  // 88
    u8"ђ",      u8"‘", u8"’", u8"“", u8"”", u8"•",      u8"–", u8"—",  // 90
    u8"\u0098", u8"™", u8"љ", u8"›", u8"њ", u8"ќ",      u8"ћ", u8"џ",  // 98
    u8"\u00A0", u8"Ў", u8"ў", u8"Ј", u8"¤", u8"Ґ",      u8"¦", u8"§",  // A0
    u8"Ё",      u8"©", u8"Є", u8"«", u8"¬", u8"\u00AD", u8"®", u8"Ї",  // A8
    u8"°",      u8"±", u8"І", u8"і", u8"ґ", u8"µ",      u8"¶", u8"·",  // B0
    u8"ё",      u8"№", u8"є", u8"»", u8"ј", u8"Ѕ",      u8"ѕ", u8"ї",  // B8
    u8"А",      u8"Б", u8"В", u8"Г", u8"Д", u8"Е",      u8"Ж", u8"З",  // C0
    u8"И",      u8"Й", u8"К", u8"Л", u8"М", u8"Н",      u8"О", u8"П",  // C8
    u8"Р",      u8"С", u8"Т", u8"У", u8"Ф", u8"Х",      u8"Ц", u8"Ч",  // D0
    u8"Ш",      u8"Щ", u8"Ъ", u8"Ы", u8"Ь", u8"Э",      u8"Ю", u8"Я",  // D8
    u8"а",      u8"б", u8"в", u8"г", u8"д", u8"е",      u8"ж", u8"з",  // E0
    u8"и",      u8"й", u8"к", u8"л", u8"м", u8"н",      u8"о", u8"п",  // E8
    u8"р",      u8"с", u8"т", u8"у", u8"ф", u8"х",      u8"ц", u8"ч",  // F0
    u8"ш",      u8"щ", u8"ъ", u8"ы", u8"ь", u8"э",      u8"ю", u8"я",  // F8
};

TEST(Cp1251, EveryByteIsItsCharacterOfThePage) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string character =
            b < 0x80 ? byte : reinterpret_cast<const char*>(kUpperHalf[b - 0x80]);
        EXPECT_EQ(cp1251ToUtf8(byte), character) << "byte " << b;
        EXPECT_EQ(utf8ToCp1251(character), byte) << "byte " << b;
    }
}

TEST(Cp1251, MissingCharactersAndBrokenUtf8BecomeReplacement) {
    EXPECT_EQ(utf8ToCp1251("a\xE4\xB8\xAD"
                           "b"),
              "a?b");                                  // U+4E2D
    EXPECT_EQ(utf8ToCp1251("\xF0\x9F\x98\x80"), "?");  // outside the BMP
    EXPECT_EQ(utf8ToCp1251("\xC3\xA9"), "?");          // é is not in the page
    EXPECT_EQ(utf8ToCp1251("\xFFx"), "?x");            // invalid lead byte
    EXPECT_EQ(utf8ToCp1251("\xD0"), "?");              // truncated sequence
    EXPECT_EQ(utf8ToCp1251("\xC0\x80"), "?");          // overlong NUL
    EXPECT_EQ(utf8ToCp1251("x\r\ny"), "x\r\ny");
}

}  // namespace
}  // namespace trellin
