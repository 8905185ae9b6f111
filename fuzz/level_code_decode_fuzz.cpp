// SPDX-License-Identifier: MIT
// The level code decoder on arbitrary bytes. Every input must either give a field or stop
// with a short LevelError that says where, or that the code is empty or ends too soon. The
// outcome must agree with an independent reading of the same bytes, and a field's own level
// code must decode back to that field.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/utf8_check.h"
#include "level/formats/level_code.h"
#include "level/grid/material.h"
#include "level/text/level_error.h"

namespace {

using trellin::MapGrid;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "level_code_decode_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

bool isMaterial(std::int64_t code) {
    for (const trellin::Material& m : trellin::materials()) {
        if (m.code == code) return true;
    }
    return false;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a token written as the level code writes numbers: an optional '-' before
// digits without leading zeros, and never "-0". Longer tokens than any marker are no value.
std::optional<std::int64_t> plainNumber(std::string_view token) {
    const bool negative = !token.empty() && token[0] == '-';
    const std::string_view digits = token.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    for (const char c : digits) {
        if (!isDigit(c)) return std::nullopt;
    }
    if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
    if (negative && digits == "0") return std::nullopt;
    const std::int64_t magnitude = std::stoll(std::string(digits));
    return negative ? -magnitude : magnitude;
}

// A run's count: digits only, leading zeros allowed, at most 121.
std::optional<int> countOf(std::string_view token) {
    if (token.empty()) return std::nullopt;
    for (const char c : token) {
        if (!isDigit(c)) return std::nullopt;
    }
    const std::size_t first = token.find_first_not_of('0');
    if (first == std::string_view::npos) return 0;
    const std::string_view digits = token.substr(first);
    if (digits.size() > 3) return std::nullopt;
    const int value = std::stoi(std::string(digits));
    return value <= 121 ? std::optional<int>(value) : std::nullopt;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// A second, deliberately different reading: trim from the end (blanks, one line break,
// blanks), then from the front, then walk the tokens with a two-state machine.
std::optional<MapGrid> referenceDecode(std::string_view text) {
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    if (text.ends_with("\r\n")) {
        text.remove_suffix(2);
    } else if (text.ends_with('\n') || text.ends_with('\r')) {
        text.remove_suffix(1);
    }
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    if (text.empty() || text.back() != ',') return std::nullopt;

    std::vector<std::int32_t> cells;
    std::optional<std::int32_t> runOf;  // the material of a marker waiting for its count
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view token = text.substr(start, comma - start);
        start = comma + 1;
        if (runOf) {
            const std::optional<int> count = countOf(token);
            if (!count) return std::nullopt;
            cells.insert(cells.end(), static_cast<std::size_t>(*count), *runOf);
            runOf.reset();
        } else {
            const std::optional<std::int64_t> value = plainNumber(token);
            if (!value) return std::nullopt;
            if (isMaterial(*value)) {
                cells.push_back(static_cast<std::int32_t>(*value));
            } else if (isMaterial(*value - 20)) {
                runOf = static_cast<std::int32_t>(*value - 20);
            } else {
                return std::nullopt;
            }
        }
        if (cells.size() > 400) return std::nullopt;
    }
    if (runOf || cells.size() != 400) return std::nullopt;

    MapGrid g;
    for (int n = 0; n < 400; ++n) g.set(n % 20 + 1, n / 20 + 1, cells[n]);
    return g;
}

// The column a message points at, if it names one.
std::optional<std::size_t> columnOf(std::string_view message) {
    constexpr std::string_view kAt = " at column ";
    const std::size_t at = message.rfind(kAt);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t column = 0;
    std::size_t i = at + kAt.size();
    if (i >= message.size() || !isDigit(message[i])) return std::nullopt;
    for (; i < message.size() && isDigit(message[i]) && column < 1'000'000'000; ++i) {
        column = column * 10 + static_cast<std::size_t>(message[i] - '0');
    }
    return column;
}

bool isOnlyBlanksAndLineEnds(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<MapGrid> expected = referenceDecode(text);

    std::optional<MapGrid> decoded;
    std::string message;
    try {
        decoded = trellin::decodeLevelCode(text);
    } catch (const trellin::LevelError& e) {
        message = e.what();
    } catch (const std::exception&) {
        fail("an exception other than LevelError");
    }

    if (!decoded) {
        check(!expected, "a valid level code was refused");
        check(!message.empty(), "an empty error message");
        // A token in a message is cut short, so a message never grows with the input.
        check(message.size() <= 200, "an error message longer than one line");
        check(isUtf8(message), "an error message that is not UTF-8");
        if (message == "The level code is empty") {
            check(isOnlyBlanksAndLineEnds(text), "a code called empty that is not");
        } else if (message.starts_with("The level code ends after cell ")) {
            check(!message.ends_with(" 400 of 400"), "a complete field called short");
        } else {
            const std::optional<std::size_t> column = columnOf(message);
            check(column.has_value(), "an error message that says neither where nor why");
            check(*column >= 1 && *column <= size, "an error column outside the text");
        }
        return 0;
    }

    check(expected.has_value(), "an invalid level code was accepted");
    check(*decoded == *expected, "decoded field differs from the reference reading");
    for (int i = 1; i <= MapGrid::kSize; ++i) {
        for (int j = MapGrid::kStored; j <= MapGrid::kSize; ++j) {
            check(decoded->at(i, j) == 0 && decoded->at(j, i) == 0, "a cell outside the field");
        }
    }
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            check(isMaterial(decoded->at(x, y)), "a decoded cell that is no material");
        }
    }
    const std::string again = trellin::levelCode(*decoded);
    try {
        check(trellin::decodeLevelCode(again) == *decoded, "the field's own code decodes apart");
    } catch (const trellin::LevelError&) {
        fail("the field's own level code was refused");
    }
    return 0;
}
