// SPDX-License-Identifier: MIT
#include "level/cp1251.h"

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
