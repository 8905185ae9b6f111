// SPDX-License-Identifier: MIT
#include "convert/terminal_text.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

TEST(VisibleControls, EscapesControlCharactersOnly) {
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
