// SPDX-License-Identifier: MIT
// The clipboard's text form on arbitrary bytes. Every input must either give a block of 1 to
// 20 rows and columns or stop with the reader's own message; the outcome must agree with an
// independent reading of the same bytes. A message quotes valid UTF-8 input without cutting
// a character. The bytes also make a block, whose text must read back to it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/utf8_check.h"
#include "level/grid/region.h"
#include "level/text/level_error.h"

namespace {

using trellin::Block;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "paste_text_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

constexpr std::size_t kSide = 20;
constexpr std::string_view kValueRange = " is not a whole number from -2147483648 to 2147483647";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Everything cut apart first, then checked: rows, then each row's values.
std::vector<std::string> pieces(std::string_view s, char separator) {
    std::vector<std::string> out(1);
    for (const char c : s) {
        if (c == separator) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::string stripped(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isBlank(s[begin])) ++begin;
    while (end > begin && isBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// A second reading of a value: an optional '-', then digits only, compared as digit strings.
std::optional<std::int32_t> referenceValue(const std::string& s) {
    const bool negative = !s.empty() && s[0] == '-';
    const std::string digits = s.substr(negative ? 1 : 0);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    const std::size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    if (significant.size() > 10) return std::nullopt;
    const long long magnitude = std::stoll(significant);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string plural(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// The first 20 bytes of a value, fewer when they would end inside a character of up to four
// bytes; a NUL byte shows as "␀", as in every message.
std::string quotedReference(const std::string& value) {
    std::size_t cut = std::min<std::size_t>(value.size(), 20);
    for (int back = 0;
         back < 3 && cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80;
         ++back) {
        --cut;
    }
    std::string shown;
    for (const char c : value.substr(0, cut))
        shown += c == '\0' ? std::string("\u2400") : std::string(1, c);
    return "\"" + shown + (value.size() > 20 ? "…" : "") + "\"";
}

struct Outcome {
    std::optional<Block> block;
    std::string error;

    bool operator==(const Outcome&) const = default;
};

Outcome referenceRead(std::string_view text) {
    std::vector<std::string> rows = pieces(text, '\n');
    for (std::string& row : rows) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
    }
    while (!rows.empty() && stripped(rows.back()).empty()) rows.pop_back();
    const std::string prefix = "Cannot paste: ";
    if (rows.empty()) return {std::nullopt, prefix + "there are no cells to paste"};
    if (rows.size() > kSide) {
        return {std::nullopt, prefix + "the text has " + std::to_string(rows.size()) +
                                  " rows, and the field has 20"};
    }
    Block block{0, static_cast<int>(rows.size()), {}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string rowName = "row " + std::to_string(r + 1);
        if (stripped(rows[r]).empty()) return {std::nullopt, prefix + rowName + " is empty"};
        const std::vector<std::string> values = pieces(rows[r], ',');
        if (values.size() > kSide) {
            return {std::nullopt, prefix + rowName + " has " + plural(values.size(), "value") +
                                      ", and the field has 20 columns"};
        }
        if (r == 0) block.width = static_cast<int>(values.size());
        if (values.size() != static_cast<std::size_t>(block.width)) {
            return {std::nullopt, prefix + rowName + " has " + plural(values.size(), "value") +
                                      ", and row 1 has " + std::to_string(block.width)};
        }
        for (std::size_t c = 0; c < values.size(); ++c) {
            const std::string value = stripped(values[c]);
            const std::optional<std::int32_t> number = referenceValue(value);
            if (!number) {
                return {std::nullopt, prefix + quotedReference(value) + " in " + rowName +
                                          ", column " + std::to_string(c + 1) +
                                          std::string(kValueRange)};
            }
            block.values.push_back(*number);
        }
    }
    return {block, {}};
}

template <typename Parse>
Outcome read(Parse parse, std::string_view text) {
    try {
        return {parse(text), {}};
    } catch (const trellin::LevelError& e) {
        return {std::nullopt, e.what()};
    }
}

// A block from the bytes: its size from the first two, then a value from each byte, small
// and signed, so that real materials are common; 0x80 takes the next four bytes as a raw
// value. Values run out as 0.
Block blockFrom(const std::uint8_t* data, std::size_t size) {
    Block block{size > 0 ? data[0] % 20 + 1 : 1, size > 1 ? data[1] % 20 + 1 : 1, {}};
    std::size_t i = 2;
    for (int n = 0; n < block.width * block.height; ++n) {
        std::int32_t value = 0;
        if (i < size) {
            const std::uint8_t b = data[i++];
            value = static_cast<std::int8_t>(b);
            if (b == 0x80 && i + 4 <= size) {
                std::uint32_t raw = 0;
                std::memcpy(&raw, data + i, 4);
                i += 4;
                value = static_cast<std::int32_t>(raw);
            }
        }
        block.values.push_back(value);
    }
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = read(trellin::parseBlockText, text);
    check(outcome == referenceRead(text), "the reading differs from the reference reading");
    if (outcome.block) {
        const Block& block = *outcome.block;
        check(block.width >= 1 && block.width <= 20 && block.height >= 1 && block.height <= 20,
              "a block that does not fit the field");
        check(block.values.size() == static_cast<std::size_t>(block.width * block.height),
              "a block's values do not fill it");
        check(trellin::parseBlockText(trellin::blockText(block)) == block,
              "a read block's text does not read back");
    } else {
        check(outcome.error.starts_with("Cannot paste: "), "a message without its beginning");
        check(!isUtf8(text) || isUtf8(outcome.error), "a message cuts a character of valid text");
    }

    const Block made = blockFrom(data, size);
    const std::string madeText = trellin::blockText(made);
    check(trellin::parseBlockText(madeText) == made, "a block's text does not read back");
    check(trellin::parseBlockRecord(trellin::blockRecord(made)) == made,
          "a block's record does not read back");
    return 0;
}
