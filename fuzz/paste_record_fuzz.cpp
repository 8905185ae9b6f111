// SPDX-License-Identifier: MIT
// Trellin's own clipboard record on arbitrary bytes. Every input must either give a block
// whose size its first line states, or say that the cells are damaged, or stop with the
// message that the text reader gives for the rows after that line. A block read must come
// back from its own record; a block's record must read back to it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "level/grid/region.h"
#include "level/text/level_error.h"

namespace {

using trellin::Block;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "paste_record_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

constexpr std::string_view kDamaged = "Cannot paste: the clipboard's cells are damaged";

struct Outcome {
    std::optional<Block> block;
    std::string error;

    bool operator==(const Outcome&) const = default;
};

template <typename Parse>
Outcome read(Parse parse, std::string_view bytes) {
    try {
        return {parse(bytes), {}};
    } catch (const trellin::LevelError& e) {
        return {std::nullopt, e.what()};
    }
}

// A size as the record's first line holds it: an optional '-', then digits, no blanks.
std::optional<long long> sizeValue(std::string_view s) {
    const bool negative = !s.empty() && s[0] == '-';
    s.remove_prefix(negative ? 1 : 0);
    if (s.empty()) return std::nullopt;
    long long value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > 2'147'483'648LL) return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) return std::nullopt;
    return value;
}

// What the record reader must do, with the rows read by the text reader, which the text
// reader's own target checks.
Outcome expected(std::string_view record) {
    const std::size_t lineEnd = record.find('\n');
    if (lineEnd == std::string_view::npos) return {std::nullopt, std::string(kDamaged)};
    const std::string_view sizeLine = record.substr(0, lineEnd);
    const std::size_t comma = sizeLine.find(',');
    if (comma == std::string_view::npos ||
        sizeLine.find(',', comma + 1) != std::string_view::npos) {
        return {std::nullopt, std::string(kDamaged)};
    }
    const auto width = sizeValue(sizeLine.substr(0, comma));
    const auto height = sizeValue(sizeLine.substr(comma + 1));
    if (!width || !height) return {std::nullopt, std::string(kDamaged)};
    const Outcome rows = read(trellin::parseBlockText, record.substr(lineEnd + 1));
    if (!rows.block) return rows;
    if (rows.block->width != *width || rows.block->height != *height)
        return {std::nullopt, std::string(kDamaged)};
    return rows;
}

// A block of the size the first two bytes give, its values the rest of the bytes four at a
// time, 0 when they run out.
Block blockFrom(const std::uint8_t* data, std::size_t size) {
    Block block{size > 0 ? data[0] % 20 + 1 : 1, size > 1 ? data[1] % 20 + 1 : 1, {}};
    std::size_t i = 2;
    for (int n = 0; n < block.width * block.height; ++n, i += 4) {
        std::uint32_t raw = 0;
        if (i + 4 <= size) std::memcpy(&raw, data + i, 4);
        block.values.push_back(static_cast<std::int32_t>(raw));
    }
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = read(trellin::parseBlockRecord, record);
    check(outcome == expected(record), "the record reads otherwise than expected");
    if (outcome.block) {
        check(trellin::parseBlockRecord(trellin::blockRecord(*outcome.block)) == *outcome.block,
              "a read block's record does not read back");
    }
    const Block made = blockFrom(data, size);
    check(trellin::parseBlockRecord(trellin::blockRecord(made)) == made,
          "a block's record does not read back");
    return 0;
}
