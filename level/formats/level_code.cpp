// SPDX-License-Identifier: MIT
#include "level/formats/level_code.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>

#include "level/grid/material.h"
#include "level/text/cp1251.h"
#include "level/text/decimal.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

constexpr int kCells = MapGrid::kField * MapGrid::kField;
// The game reads runs in chunks of at most 121 cells, each marked by the material's code
// plus 20. Both are fixed by the format the game loads. Material codes lie within -6..6,
// so a marker (14..26) can never be read as a material.
constexpr int kChunk = 121;
constexpr int kMarkerOffset = 20;

void appendToken(std::string& out, std::int64_t value) { appendDecimal(out, value, ","); }

// A token as the user typed it, short enough for one line of an error message.
std::string quoted(std::string_view token) {
    constexpr std::size_t kShown = 24;
    std::string text = "'" + cp1251ToUtf8(token.substr(0, kShown));
    if (token.size() > kShown) text += "...";
    return text + "'";
}

std::string at(std::size_t column) { return " at column " + std::to_string(column); }

// The material whose single-cell token or run marker is exactly `token`, written as the
// encoder writes it: plain decimal, no "+", no leading zeros, no "-0".
std::optional<std::int32_t> materialOfToken(std::string_view token, int offset) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    std::string canonical;
    appendDecimal(canonical, value, "");
    if (canonical != token || value - offset < INT32_MIN || value - offset > INT32_MAX) {
        return std::nullopt;
    }
    const Material* m = materialOfCode(static_cast<std::int32_t>(value - offset));
    if (m == nullptr) return std::nullopt;
    return m->code;
}

// Writes the cells of a level code into a fresh grid, in level code order.
class FieldWriter {
public:
    int cells() const { return cells_; }

    void add(std::int32_t code, int count, std::size_t column) {
        if (cells_ + count > kCells) {
            throw LevelError("The cells add up to " + std::to_string(cells_ + count) + at(column) +
                             ", more than the 400 of the field");
        }
        for (int k = 0; k < count; ++k, ++cells_) {
            grid_.set(cells_ % MapGrid::kField + 1, cells_ / MapGrid::kField + 1, code);
        }
    }

    const MapGrid& grid() const { return grid_; }

private:
    MapGrid grid_;
    int cells_ = 0;
};

int runCount(std::string_view token, std::size_t column) {
    std::int64_t count = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), count);
    const bool negative = !token.empty() && token[0] == '-';
    if (end != token.data() + token.size() || (ec != std::errc() && !negative)) {
        if (ec == std::errc::result_out_of_range && end == token.data() + token.size()) {
            throw LevelError("Count " + quoted(token) + at(column) + " is more than 121");
        }
        throw LevelError("Count " + quoted(token) + at(column) + " is not a number");
    }
    if (negative) throw LevelError("Count " + quoted(token) + at(column) + " is negative");
    if (count > kChunk)
        throw LevelError("Count " + quoted(token) + at(column) + " is more than 121");
    return static_cast<int>(count);
}

}  // namespace

std::string levelCode(const MapGrid& grid) {
    // s[1..400]; s[0] unused so that indices read as in the game's own description.
    std::array<std::int32_t, kCells + 1> s{};
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) s[cellIndex({x, y}) + 1] = grid.at(x, y);
    }

    std::string out;
    out.reserve(1024);
    for (int j = 1; j <= kCells; ++j) {
        if (j == kCells || s[j] != s[j + 1]) {
            appendToken(out, s[j]);
            continue;
        }
        // 64-bit so that the marker of a value near the top of the range does not overflow.
        const std::int64_t marker = std::int64_t{s[j]} + kMarkerOffset;
        int n = 1;
        while (j < kCells && s[j] == s[j + 1]) {
            if (++n > kChunk - 1) {
                appendToken(out, marker);
                appendToken(out, kChunk);
                n = 0;
            }
            ++j;
        }
        appendToken(out, marker);
        appendToken(out, n);
    }
    return out;
}

MapGrid decodeLevelCode(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos) begin = text.size();
    std::string_view code = text.substr(0, text.find_last_not_of(kBlanks) + 1);
    if (code.ends_with("\r\n")) {
        code.remove_suffix(2);
    } else if (code.ends_with('\n') || code.ends_with('\r')) {
        code.remove_suffix(1);
    }
    code = code.substr(0, code.find_last_not_of(kBlanks) + 1);
    if (code.size() <= begin) throw LevelError("The level code is empty");

    FieldWriter field;
    std::string_view marker;  // a run marker waiting for its count
    std::int32_t runCode = 0;
    std::size_t markerColumn = 0;
    std::size_t pos = begin;
    for (std::size_t comma; (comma = code.find(',', pos)) != std::string_view::npos;
         pos = comma + 1) {
        const std::string_view token = code.substr(pos, comma - pos);
        const std::size_t column = pos + 1;
        if (!marker.empty()) {
            if (token.empty()) {
                throw LevelError("Run marker " + quoted(marker) + at(markerColumn) +
                                 " has no count");
            }
            field.add(runCode, runCount(token, column), column);
            marker = {};
        } else if (token.empty()) {
            throw LevelError("Missing number before ','" + at(column));
        } else if (const auto single = materialOfToken(token, 0)) {
            field.add(*single, 1, column);
        } else if (const auto run = materialOfToken(token, kMarkerOffset)) {
            marker = token;
            runCode = *run;
            markerColumn = column;
        } else {
            throw LevelError(quoted(token) + at(column) +
                             " is neither a material code nor a run marker");
        }
    }
    if (pos < code.size()) {
        const std::string_view rest = code.substr(pos);
        throw LevelError(quoted(rest) + at(pos + 1) +
                         (pos == begin ? " is not followed by ','" : " comes after the last ','"));
    }
    if (!marker.empty()) {
        throw LevelError("Run marker " + quoted(marker) + at(markerColumn) + " has no count");
    }
    if (field.cells() != kCells) {
        throw LevelError("The level code ends after cell " + std::to_string(field.cells()) +
                         " of 400");
    }
    return field.grid();
}

}  // namespace trellin
