/*
 * Compares the exact text that errorSentence and visibleControls return with text written out by
 * hand. The first ends a message with a full stop where needed and shortens a long one; the second
 * makes control characters readable.
 */
#include "convert/error_text.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

// A full stop is 46, so "!" (33) and "-" (45) add nothing. The Cyrillic ending must get one,
// although its last byte would be negative as a signed char.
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
        {"slash/", "slash/."},  // '/' is 47
        {"Cannot open file дыра", "Cannot open file дыра."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(errorSentence(message), shown) << message;
}

TEST(ErrorSentence, LongMessageKeepsStartAndEndLikeTheErrorBox) {
    // 1,500 characters, two bytes each, so a cut by bytes would show.
    std::string message = "'";
    for (int i = 0; i < 1498; ++i) message += i < 1000 ? "д" : "ы";
    message += "'";
    // Kept are the first 799 characters, the ellipsis and the last 200: 1,000 in all.
    const std::string shown = errorSentence(message);
    std::string expected = "'";
    for (int i = 0; i < 798; ++i) expected += "д";
    expected += "…";
    for (int i = 0; i < 199; ++i) expected += "ы";
    expected += "'";  // 39: no full stop
    EXPECT_TRUE(shown == expected) << shown.size() << " bytes: " << shown.substr(0, 40);

    // 999 letters and the added full stop make 1,000, which is shown whole.
    const std::string exactly1000(999, 'a');
    EXPECT_EQ(errorSentence(exactly1000), exactly1000 + ".");
}

TEST(VisibleControls, EscapesControlCharactersOnly) {
    // The length 6 keeps the zero byte from ending the string early. U+0098 is a control
    // character; U+00A0, a no-break space, is not and stays.
    const std::pair<std::string, std::string> cases[] = {
        {"'\x1b[31mred' is not", "'\\x1b[31mred' is not"},
        {std::string("a\0b\tc\x7f", 6), "a\\x00b\\x09c\\x7f"},
        {"\xc2\x98", "\\u0098"},
        {"дыра \xc2\xa0 ok", "дыра \xc2\xa0 ok"},
        {"plain text.", "plain text."},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(visibleControls(text), shown) << text;
}

}  // namespace
}  // namespace trellin
