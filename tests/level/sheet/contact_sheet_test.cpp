// SPDX-License-Identifier: MIT
#include "level/sheet/contact_sheet.h"

#include <gtest/gtest.h>

#include "level/sheet/bitmap_font.h"

namespace trellin {
namespace {

TEST(BitmapFont, DrawsPrintableAsciiAndABoxForEveryOtherCharacter) {
    struct Case {
        std::string_view text;
        std::u32string drawn;
    };
    const Case cases[] = {
        {"a b~", U"a b~"},
        {"\xc3\xa9t\xc3\xa9", U"\uFFFDt\uFFFD"},      // two-byte letters: one box each
        {"\xe2\x86\x92!", U"\uFFFD!"},                // three bytes
        {"\xf0\x9f\x99\x82.", U"\uFFFD."},            // four bytes
        {"\xff\xc3", U"\uFFFD\uFFFD"},                // bytes that start no whole letter
        {"\xe2\x86x", U"\uFFFD\uFFFDx"},              // a sequence cut short
        {"\t\x1b[2J\x7f", U"\uFFFD\uFFFD[2J\uFFFD"},  // controls are drawn, never obeyed
    };
    for (const Case& c : cases) {
        const std::vector<char32_t> drawn = drawnCharacters(c.text);
        EXPECT_EQ(std::u32string(drawn.begin(), drawn.end()), c.drawn) << c.text;
    }
    EXPECT_EQ(glyphOf(U'\uFFFD'), kPlaceholderGlyph);
    EXPECT_EQ(glyphOf(0x7F), kPlaceholderGlyph);
    EXPECT_EQ(glyphOf(U'A'),
              (Glyph{0b01110, 0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001}));
    EXPECT_EQ(glyphOf(U' '), (Glyph{}));
}

TEST(ContactSheet, LaysOutUpToEightARowWithNamesCentredAndCut) {
    const GreyImage empty = sheetThumbnail(FieldPicture{});
    const SheetLevel one[] = {{.name = "ab", .thumbnail = &empty}};
    GreyImage sheet = contactSheet(one);
    ASSERT_EQ(sheet.width, 8 + 112 + 8);
    ASSERT_EQ(sheet.height, 8 + 112 + 8);
    EXPECT_EQ(sheet.at(16, 8), 128);  // the thumbnail's frame
    EXPECT_EQ(sheet.at(15, 8), 255);
    EXPECT_EQ(sheet.at(111, 103), 128);
    // "ab" is 11 pixels wide: from x 8 + 50 = 58, top at 108; a's third row is .###.
    EXPECT_EQ(sheet.at(58, 110), 255);
    EXPECT_EQ(sheet.at(59, 110), 0);
    EXPECT_EQ(sheet.at(61, 110), 0);
    EXPECT_EQ(sheet.at(62, 110), 255);

    std::vector<SheetLevel> many(17, SheetLevel{.name = "x", .thumbnail = &empty});
    sheet = contactSheet(many);
    EXPECT_EQ(sheet.width, 8 + 8 * 112 + 8);
    EXPECT_EQ(sheet.height, 8 + 3 * 112 + 8);
    EXPECT_EQ(sheet.at(16, 8 + 2 * 112), 128);        // the 17th, first of the third row
    EXPECT_EQ(sheet.at(16 + 112, 8 + 2 * 112), 255);  // nothing after it

    // 19 characters: the first 15 and "...", 107 pixels from x 8 + 2.
    const SheetLevel cut[] = {{.name = "ABCDEFGHIJKLMNOPQRS", .thumbnail = &empty}};
    sheet = contactSheet(cut);
    EXPECT_EQ(sheet.at(10 + 15 * 6 + 1, 113), 0);    // the first dot's left column
    EXPECT_EQ(sheet.at(10 + 17 * 6 + 2, 114), 0);    // the last dot
    EXPECT_EQ(sheet.at(10 + 18 * 6 + 1, 114), 255);  // no 19th character

    EXPECT_EQ(sheetName("levels/one.trq"), "one.trq");
    EXPECT_EQ(sheetName("one.trq"), "one.trq");
    EXPECT_EQ(sheetName("levels/"), "levels/");
}

}  // namespace
}  // namespace trellin
