// SPDX-License-Identifier: MIT
#include "level/formats/segment_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "level/grid/material.h"

namespace trellin {
namespace {

struct Pass {
    std::int32_t code;
    bool vertical;
    std::string_view tail;  // what follows first, last and line
};

// The order the game expects.
constexpr std::array<Pass, 9> kPasses = {{
    {-6, false, ",0,-6,"},
    {-5, false, ",0,-5,"},
    {5, false, ",0,5,"},
    {-4, false, ",0,-4,"},
    {6, false, ",0,6,"},
    {1, false, ",0,1,"},
    {-2, false, ",0,-2,"},
    {2, true, ",1,2,"},
    {-3, true, ",1,-3,"},
}};

constexpr int kLast = MapGrid::kStored;

// Writes 1..21, which is all a segment's first, last and line can be.
char* putIndex(char* p, int value) {
    if (value >= 10) *p++ = static_cast<char>('0' + value / 10);
    *p++ = static_cast<char>('0' + value % 10);
    return p;
}

// The pass of each material in each direction (index 1: vertical), -1 for none.
using PassTable = std::array<std::array<int, kMaterialCount>, 2>;
PassTable passTable() {
    PassTable table;
    for (auto& direction : table) direction.fill(-1);
    for (std::size_t k = 0; k < kPasses.size(); ++k) {
        const Material* m = materialOfCode(kPasses[k].code);
        table[kPasses[k].vertical][static_cast<std::size_t>(m->position)] = static_cast<int>(k);
    }
    return table;
}

// The pass that lists runs of `code` in this direction, or -1.
int passOf(std::int32_t code, bool vertical) {
    static const PassTable kTable = passTable();
    const Material* m = materialOfCode(code);
    return m == nullptr ? -1 : kTable[vertical][static_cast<std::size_t>(m->position)];
}

}  // namespace

std::string segmentList(const MapGrid& grid) {
    // One scan per direction finds every run; each listed run goes to its pass's buffer,
    // and the buffers are joined in pass order. A line holds at most 10 segments of at
    // most 14 characters each.
    constexpr std::size_t kPassCapacity = kLast * 10 * 14;
    std::array<std::array<char, kPassCapacity>, kPasses.size()> buffers;
    std::array<char*, kPasses.size()> ends;
    for (std::size_t k = 0; k < kPasses.size(); ++k) ends[k] = buffers[k].data();

    for (const bool vertical : {false, true}) {
        const auto cell = [&](int line, int i) {
            return vertical ? grid.at(line, i) : grid.at(i, line);
        };
        for (int line = 1; line <= kLast; ++line) {
            int first = 1;
            while (first <= kLast) {
                const std::int32_t code = cell(line, first);
                int last = first;
                while (last < kLast && cell(line, last + 1) == code) ++last;
                const int k = passOf(code, vertical);
                if (k >= 0 && last < kLast) {  // a run reaching index 21 is never closed
                    char*& p = ends[static_cast<std::size_t>(k)];
                    p = putIndex(p, first);
                    *p++ = ',';
                    p = putIndex(p, last);
                    *p++ = ',';
                    p = putIndex(p, line);
                    const std::string_view tail = kPasses[static_cast<std::size_t>(k)].tail;
                    p = std::copy(tail.begin(), tail.end(), p);
                }
                first = last + 1;
            }
        }
    }

    std::string out;
    std::size_t size = 0;
    for (std::size_t k = 0; k < kPasses.size(); ++k) size += ends[k] - buffers[k].data();
    out.reserve(size);
    for (std::size_t k = 0; k < kPasses.size(); ++k) out.append(buffers[k].data(), ends[k]);
    return out;
}

}  // namespace trellin
