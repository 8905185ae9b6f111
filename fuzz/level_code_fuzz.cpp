// SPDX-License-Identifier: MIT
// The level code and the segment list of arbitrary grids, with values anywhere in 32 bits.
// The level code must expand back to the 400 field cells in canonical runs; the segment
// list must name every listed run inside the field exactly once and nothing else.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/formats/segment_list.h"
#include "level/grid/map_grid.h"

namespace {

using trellin::MapGrid;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "level_code_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Fills the whole 22 x 22 grid, row by row. A byte is a small signed value, so that runs and
// real materials are common; the byte 0x80 instead takes the next four bytes as a raw value.
MapGrid gridFrom(const std::uint8_t* data, std::size_t size) {
    MapGrid g;
    std::size_t i = 0;
    for (int y = 1; y <= MapGrid::kSize && i < size; ++y) {
        for (int x = 1; x <= MapGrid::kSize && i < size; ++x) {
            const std::uint8_t b = data[i++];
            std::int32_t value = static_cast<std::int8_t>(b);
            if (b == 0x80 && i + 4 <= size) {
                std::uint32_t raw = 0;
                std::memcpy(&raw, data + i, 4);
                i += 4;
                value = static_cast<std::int32_t>(raw);
            }
            g.set(x, y, value);
        }
    }
    return g;
}

// The numbers of a text of the form "n,n,...,n," where each n is plain decimal: no plus
// sign, no leading zeros, no "-0".
std::vector<std::int64_t> numbersOf(std::string_view text, const char* what) {
    std::vector<std::int64_t> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        check(comma != std::string_view::npos && comma > 0, what);
        const std::string_view token = text.substr(0, comma);
        std::int64_t value = 0;
        const auto res = std::from_chars(token.data(), token.data() + token.size(), value);
        check(res.ec == std::errc{} && res.ptr == token.data() + token.size(), what);
        char canonical[24];
        const auto back = std::to_chars(canonical, canonical + sizeof canonical, value);
        check(std::string_view(canonical, back.ptr - canonical) == token, what);
        out.push_back(value);
        text.remove_prefix(comma + 1);
    }
    return out;
}

void checkLevelCode(const MapGrid& g) {
    std::array<std::int32_t, 401> s{};
    for (int n = 1; n <= 400; ++n) s[n] = g.at((n - 1) % 20 + 1, (n - 1) / 20 + 1);

    const std::vector<std::int64_t> tokens =
        numbersOf(trellin::levelCode(g), "malformed level code");
    std::size_t t = 0;
    auto next = [&] {
        check(t < tokens.size(), "level code ends before the 400th cell");
        return tokens[t++];
    };
    // Expands the tokens against the field, one run of equal cells at a time.
    int p = 1;
    while (p <= 400) {
        int length = 1;
        while (p + length <= 400 && s[p + length] == s[p]) ++length;
        if (length == 1) {
            check(next() == s[p], "a single cell is not its own value");
        } else {
            const std::int64_t marker = std::int64_t{s[p]} + 20;
            int covered = 0;
            for (;;) {
                check(next() == marker, "a run has the wrong marker");
                const std::int64_t count = next();
                check(count >= 0 && count <= 121, "a run chunk has an impossible count");
                covered += static_cast<int>(count);
                if (count < 121) break;
            }
            check(covered == length, "a run's chunks do not add up to the run");
        }
        p += length;
    }
    check(t == tokens.size(), "level code goes on past the 400th cell");
}

struct Segment {
    std::int64_t first, last, line, direction, code;
};

void checkSegmentList(const MapGrid& g) {
    constexpr std::array<std::pair<std::int32_t, int>, 9> passes = {
        {{-6, 0}, {-5, 0}, {5, 0}, {-4, 0}, {6, 0}, {1, 0}, {-2, 0}, {2, 1}, {-3, 1}}};

    const std::vector<std::int64_t> numbers = numbersOf(trellin::segmentList(g), "malformed list");
    check(numbers.size() % 5 == 0, "segment list is not made of five-number tuples");

    std::size_t at = 0;  // next tuple to match
    for (const auto& pass : passes) {
        const std::int32_t code = pass.first;
        const int direction = pass.second;
        // Each run of the pass's code along each line, in order; a run still open at
        // index 21 is never listed.
        for (int line = 1; line <= 21; ++line) {
            auto cell = [&](int i) { return direction == 0 ? g.at(i, line) : g.at(line, i); };
            for (int i = 1; i <= 21; ++i) {
                if (cell(i) != code) continue;
                int end = i;
                while (end + 1 <= 21 && cell(end + 1) == code) ++end;
                if (end < 21) {
                    check(at + 5 <= numbers.size(), "a run is missing from the segment list");
                    const Segment seg{numbers[at], numbers[at + 1], numbers[at + 2],
                                      numbers[at + 3], numbers[at + 4]};
                    at += 5;
                    check(seg.code == code && seg.direction == direction,
                          "segment of the wrong pass");
                    check(seg.line == line && seg.first == i && seg.last == end,
                          "segment does not match the run");
                    check(seg.first >= 1 && seg.last <= 20 && seg.first <= seg.last,
                          "segment leaves 1..20");
                }
                i = end;
            }
        }
    }
    check(at == numbers.size(), "segment list names a run that is not there");
}

// Column and row 21 are outside the level code; column and row 22 are outside everything.
void checkIgnoredCells(const MapGrid& g) {
    MapGrid cleared = g;
    for (int i = 1; i <= MapGrid::kSize; ++i) {
        cleared.set(22, i, 0);
        cleared.set(i, 22, 0);
    }
    check(trellin::segmentList(cleared) == trellin::segmentList(g), "column or row 22 was read");
    check(trellin::formatMap(cleared) == trellin::formatMap(g), "column or row 22 was saved");
    for (int i = 1; i <= MapGrid::kSize; ++i) {
        cleared.set(21, i, 0);
        cleared.set(i, 21, 0);
    }
    check(trellin::levelCode(cleared) == trellin::levelCode(g), "level code read the border");
}

// What a map file stores of the grid reads back into the same cells.
void checkMapFileRoundTrip(const MapGrid& g) {
    MapGrid back;
    trellin::parseMap(trellin::formatMap(g), back);
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) {
            const bool stored = x <= 21 && y <= 21;
            check(back.at(x, y) == (stored ? g.at(x, y) : 0), "map file does not round-trip");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MapGrid g = gridFrom(data, size);
    checkLevelCode(g);
    checkSegmentList(g);
    checkIgnoredCells(g);
    checkMapFileRoundTrip(g);
    return 0;
}
