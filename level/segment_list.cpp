/*
 * Turns the grid into text: groups of five numbers, each ended by a comma, for runs of one code
 * (first cell, last cell, line, 1 if vertical, code). Each pass scans the whole grid for its own
 * code, so groups come out in kPasses order, then by line.
 */
#include "level/segment_list.h"

#include <array>
#include <cstdint>

#include "level/decimal.h"

namespace trellin {
namespace {

struct Pass {
    std::int32_t code;
    bool vertical;
};

// The order the game expects.
constexpr std::array<Pass, 9> kPasses = {{
    {-6, false},
    {-5, false},
    {5, false},
    {-4, false},
    {6, false},
    {1, false},
    {-2, false},
    {2, true},
    {-3, true},
}};

void appendNumber(std::string& out, std::int64_t value) { appendDecimal(out, value, ","); }

}  // namespace

std::string segmentList(const MapGrid& grid) {
    constexpr int kLast = MapGrid::kStored;
    std::string out;
    for (const Pass& pass : kPasses) {
        for (int line = 1; line <= kLast; ++line) {
            int start = 0;  // 0: no open segment
            for (int i = 1; i <= kLast; ++i) {
                const std::int32_t cell = pass.vertical ? grid.at(line, i) : grid.at(i, line);
                // A run is written at the first cell past it, hence i - 1: code 5 in columns 3 to
                // 5 of row 2 gives "3,5,2,0,5,".
                if (cell != pass.code && start != 0) {
                    appendNumber(out, start);
                    appendNumber(out, i - 1);
                    appendNumber(out, line);
                    appendNumber(out, pass.vertical ? 1 : 0);
                    appendNumber(out, pass.code);
                    start = 0;
                }
                if (cell == pass.code && start == 0) start = i;
            }
        }
    }
    return out;
}

}  // namespace trellin
