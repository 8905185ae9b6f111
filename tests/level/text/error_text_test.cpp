// SPDX-License-Identifier: MIT
#include "level/text/error_text.h"

#include <gtest/gtest.h>

#include "level/formats/level_code.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

// The rule compares character codes: '!' is 33, ')' 41, ',' 44, '-' 45 and '.' 46, so none of them
// gets a stop. Cyrillic endings do, though their last byte is negative where char is signed.
TEST(ErrorSentence, FullStopUnlessTheLastCharacterIsAtMost46) {
    const std::pair<std::string, std::string> cases[] = {
        {"Cannot open file a.trq", "Cannot open file a.trq."},
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"Stream write error", "Stream write error."},
        {"ends in a full stop.", "ends in a full stop."},
        {"Boom!", "Boom!"},
        {"(aside)", "(aside)"},
        {"list,", "list,"},
        {"dash-", "dash-"},
        {"space ", "space "},
        {"a\n", "a\n"},
        {"slash/", "slash/."},  // '/' is 47
        {"Cannot open file дыра", "Cannot open file дыра."},
        {"ошибка", "ошибка."},
        {"Done!", "Done!"},
        {"a.", "a."},
        {"a-", "a-"},
        {"a,", "a,"},
        {"(a)", "(a)"},
        {"a ", "a "},
        {"a/", "a/."},
        {"'7z' is not a valid integer value", "'7z' is not a valid integer value."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) {
        // These messages are all far below the length at which shownErrorText cuts, so both
        // functions must agree.
        EXPECT_EQ(errorSentence(message), shown) << message;
        EXPECT_EQ(shownErrorText(message), shown) << message;
    }
}

// `piece` `times` times.
std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(ShownErrorText, ALongMessageKeepsItsStartAndEndCountedInCharacters) {
    // Two-byte and four-byte characters (the emoji needs two UTF-16 units), so a cut by
    // bytes or by UTF-16 units would show.
    struct Case {
        std::string head, tail;
    };
    const Case cases[] = {{"д", "ы"}, {"\U0001F600", "\U0001F601"}, {"x", "y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // The opening is 22 characters, so the message has 22 + 1200 + 300 = 1522, and 1523 with
        // its full stop. The kept start is those 22 and 777 of the head character.
        const std::string message =
            "Cannot open file /tmp/" + repeated(c.head, 1200) + repeated(c.tail, 300);
        const std::string shown = shownErrorText(message);
        // 799 characters, "…", the last 200 (the full stop among them).
        const std::string expected = "Cannot open file /tmp/" + repeated(c.head, 799 - 22) + "…" +
                                     repeated(c.tail, 199) + ".";
        // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts.
        EXPECT_TRUE(shown == expected) << shown.size() << " bytes";
    }
    // 999 letters and the added full stop make 1000 characters, the longest text shown uncut.
    const std::string exactly1000(999, 'a');
    EXPECT_EQ(shownErrorText(exactly1000), exactly1000 + ".");
    // The final '!' takes no full stop, so it is itself the last of the 200 characters kept at the
    // end.
    const std::string huge = "'" + std::string(10'000'000, 'x') + "!";
    EXPECT_EQ(shownErrorText(huge),
              "'" + std::string(798, 'x') + "…" + std::string(199, 'x') + "!");
}

TEST(ErrorText, NulBytesStayVisibleInEveryMessage) {
    // The explicit length matters: built from the literal alone, the string would end at its first
    // NUL.
    EXPECT_EQ(withVisibleNul(std::string("a\0b\0", 4)), "a␀b␀");
    EXPECT_EQ(withVisibleNul("plain"), "plain");
    // what() returns a C string, which a raw NUL would cut short after the x.
    EXPECT_STREQ(LevelError(std::string("x\0y", 3)).what(), "x␀y");
    EXPECT_STREQ(LevelError::invalidInteger(std::string("7\0z", 3)).what(),
                 "'7␀z' is not a valid integer value");
    // A level code read from a file with a NUL in it names the whole token.
    try {
        decodeLevelCode(std::string("20\0,121", 7));
        ADD_FAILURE() << "decoded";
    } catch (const LevelError& e) {
        // Seven bytes cover the quoted token: two quotes, two digits and the three bytes of ␀ in
        // UTF-8.
        EXPECT_EQ(std::string(e.what()).substr(0, 7), "'20␀'");
    }
}

}  // namespace
}  // namespace trellin
