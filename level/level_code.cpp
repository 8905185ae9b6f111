#include "level/level_code.h"

#include <array>
#include <cstdint>

#include "level/decimal.h"

namespace trellin {
namespace {

constexpr int kCells = MapGrid::kField * MapGrid::kField;
constexpr int kChunk = 121;
constexpr int kMarkerOffset = 20;

void appendToken(std::string& out, std::int64_t value) { appendDecimal(out, value, ","); }

}  // namespace

std::string levelCode(const MapGrid& grid) {
    // s[1..400]; s[0] unused so that indices read as in the game's own description.
    std::array<std::int32_t, kCells + 1> s{};
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) s[(y - 1) * MapGrid::kField + x] = grid.at(x, y);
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

}  // namespace trellin
