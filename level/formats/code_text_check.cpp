// SPDX-License-Identifier: MIT
#include "level/formats/code_text_check.h"

#include <cctype>

#include "level/formats/level_code.h"
#include "level/text/cp1251.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

constexpr std::string_view kNotACode = "the code box is not a level code: ";

bool isNumber(std::string_view token) {
    if (token.starts_with('-')) token.remove_prefix(1);
    if (token.empty()) return false;
    for (const char c : token) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
    }
    return true;
}

// A token as the user typed it, short enough for one line.
std::string quoted(std::string_view token) {
    constexpr std::size_t kShown = 24;
    std::string text = "'" + cp1251ToUtf8(token.substr(0, kShown));
    if (token.size() > kShown) text += "...";
    return text + "'";
}

// The first token between commas that is not a whole number, with its column (from 1);
// blanks and line breaks around the whole text are not tokens.
std::optional<std::string> firstNotANumber(std::string_view text) {
    constexpr std::string_view kAround = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(kAround);
    const std::size_t end = text.find_last_not_of(kAround) + 1;
    std::size_t pos = begin;
    while (pos < end) {
        std::size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos || comma > end) comma = end;
        const std::string_view token = text.substr(pos, comma - pos);
        // An empty last token is the comma that ends the code.
        if (!isNumber(token) && !(token.empty() && comma == end)) {
            return quoted(token) + " at column " + std::to_string(pos + 1) + " is not a number";
        }
        pos = comma + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> codeTextFinding(std::string_view text, const MapGrid& grid) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    if (const auto notANumber = firstNotANumber(text)) return std::string(kNotACode) + *notANumber;
    MapGrid decoded;
    try {
        decoded = decodeLevelCode(text);
    } catch (const LevelError& error) {
        // A field holding a value no material has has a code no decoder reads back: it is
        // compared as text.
        const std::string code = levelCode(grid);
        const std::size_t begin = text.find_first_not_of(" \t\r\n");
        const std::string_view typed =
            text.substr(begin, text.find_last_not_of(" \t\r\n") + 1 - begin);
        if (typed == code) return std::nullopt;
        return std::string(kNotACode) + error.what();
    }
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            if (decoded.at(x, y) != grid.at(x, y)) {
                return "the code box holds another level than the field: they differ first at "
                       "column " +
                       std::to_string(x) + ", row " + std::to_string(y);
            }
        }
    }
    return std::nullopt;
}

}  // namespace trellin
