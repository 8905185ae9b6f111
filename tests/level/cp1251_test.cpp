// SPDX-License-Identifier: MIT
#include "level/cp1251.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

// Checks the two converters between UTF-8 and the single-byte page against each other and against
// independent data. A caption and all 256 byte values must survive a round trip. Because two
// matching mistakes could cancel out there, each byte is also compared with the table below, whose
// entries a small local encoder turns into UTF-8. The last test covers input with no place in the
// page, which must come out as '?' instead of failing.
TEST(Cp1251, CaptionsRoundTrip) {
    const std::string utf8 = "5 кирпичи, Ёё, №, €, «»";
    const std::string bytes = utf8ToCp1251(utf8);
    EXPECT_EQ(bytes, "5 \xEA\xE8\xF0\xEF\xE8\xF7\xE8, \xA8\xB8, \xB9, \x88, \xAB\xBB");
    EXPECT_EQ(cp1251ToUtf8(bytes), utf8);
}

TEST(Cp1251, EveryByteDecodesAndEncodesBack) {
    for (int b = 0; b < 256; ++b) {
        // The count constructor keeps byte 0 as a one-character string, where a C string would end
        // before it.
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(one)), one) << b;
    }
}

// The upper half of the page, as Python's cp1251 codec decodes it (0x98, which it leaves
// unassigned, stands for U+0098).
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Encodes by hand, so the expected text does not come from the converter under test. U+2116 takes
// the last branch and gives E2 84 96. Three bytes are enough, since a char16_t ends at FFFF and
// the table holds no surrogates.
std::string utf8Of(char16_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(Cp1251, EveryByteIsItsCharacterOfThePage) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // Below 0x80 a byte is its own code point. Above that the table starts at 0x80, so byte
        // 0xB9 reads entry 57, U+2116.
        const std::string character =
            utf8Of(b < 0x80 ? static_cast<char16_t>(b) : kUpperHalf[b - 0x80]);
        EXPECT_EQ(cp1251ToUtf8(byte), character) << "byte " << b;
        EXPECT_EQ(utf8ToCp1251(character), byte) << "byte " << b;
    }
}

TEST(Cp1251, MissingCharactersAndBrokenUtf8BecomeReplacement) {
    // The literal is split because a hex escape takes as many hex digits as follow, and 'b' would
    // be read as part of \xAD.
    EXPECT_EQ(utf8ToCp1251("a\xE4\xB8\xAD"
                           "b"),
              "a?b");                                  // U+4E2D
    // One '?' stands for the whole four-byte sequence, not one for each byte.
    EXPECT_EQ(utf8ToCp1251("\xF0\x9F\x98\x80"), "?");  // outside the BMP
    EXPECT_EQ(utf8ToCp1251("\xC3\xA9"), "?");          // é is not in the page
    EXPECT_EQ(utf8ToCp1251("\xFFx"), "?x");            // invalid lead byte
    EXPECT_EQ(utf8ToCp1251("\xD0"), "?");              // truncated sequence
    EXPECT_EQ(utf8ToCp1251("\xC0\x80"), "?");          // overlong NUL
    EXPECT_EQ(utf8ToCp1251("x\r\ny"), "x\r\ny");
}

}  // namespace
}  // namespace trellin
