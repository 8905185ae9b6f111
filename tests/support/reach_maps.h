// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/checks/reach.h"
#include "level/grid/map_grid.h"

namespace trellin {

// Draws a field from 20 rows of text, one character a cell:
//   . space   # bricks   @ concrete   H ladder   - rope   $ box   S rescue ladder
//   T trap    E enemy    P player     7 code 7, no material
// Cells past the end of a row are concrete, so a small drawing is a closed room.
inline MapGrid drawn(const std::vector<std::string>& rows) {
    EXPECT_EQ(rows.size(), 20u);
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        const std::string& row = rows.at(static_cast<std::size_t>(y - 1));
        for (int x = 1; x <= 20; ++x) {
            const char c =
                x <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x - 1)] : '@';
            std::int32_t code = 0;
            switch (c) {
                case '.':
                    code = 0;
                    break;
                case '#':
                    code = 5;
                    break;
                case '@':
                    code = 6;
                    break;
                case 'H':
                    code = 2;
                    break;
                case '-':
                    code = 1;
                    break;
                case '$':
                    code = -2;
                    break;
                case 'S':
                    code = -3;
                    break;
                case 'T':
                    code = -4;
                    break;
                case 'E':
                    code = -5;
                    break;
                case 'P':
                    code = -6;
                    break;
                case '7':
                    code = 7;
                    break;
                default:
                    ADD_FAILURE() << "no such map character: " << c;
            }
            g.set(x, y, code);
        }
    }
    return g;
}

// `rows` copies of `row`.
inline std::vector<std::string> repeated(const std::string& row, int rows) {
    return std::vector<std::string>(static_cast<std::size_t>(rows), row);
}

inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline ReachFinding box(int x, int y, ReachFinding::Severity s) {
    return {ReachFinding::Kind::Box, s, {x, y}};
}
inline ReachFinding wayOut(ReachFinding::Severity s) { return {ReachFinding::Kind::WayOut, s, {}}; }
inline ReachFinding oneWalk(ReachFinding::Severity s) {
    return {ReachFinding::Kind::OneWalk, s, {}};
}

struct ReachCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<ReachFinding> expected;
};

// Small hand-made maps, each with the reach findings it must give.
inline std::vector<ReachCase> reachCases() {
    return {
        {"box sealed in concrete",
         repeated("H", 17) + std::vector<std::string>{"H.@@@", "H.@$@", "HP@@@"},
         {box(4, 19, ReachFinding::Severity::Error)}},
        {"box under a brick floor, the way out beside it",
         repeated("@@@@@H", 17) + std::vector<std::string>{"@P..@H", "@####H", "@..$.H"},
         {box(4, 20, ReachFinding::Severity::PlayTest), wayOut(ReachFinding::Severity::PlayTest)}},
        {"two boxes on either side of a one-way drop",
         repeated("", 16) + std::vector<std::string>{"@@.P.@@", "@@.@.@@", "@$.@.$@", ""},
         {box(2, 19, ReachFinding::Severity::Certain), box(6, 19, ReachFinding::Severity::Certain),
          oneWalk(ReachFinding::Severity::Error)}},
        {"the way out only before the drop to the last box",
         repeated("H", 16) + std::vector<std::string>{"HP$..", "@@@@.", "@@@@.$", ""},
         {box(3, 17, ReachFinding::Severity::Certain), box(6, 19, ReachFinding::Severity::Certain),
          wayOut(ReachFinding::Severity::Error)}},
        {"a rescue ladder that is the way out",
         repeated("@@S", 19) + std::vector<std::string>{"P$S"},
         {box(2, 20, ReachFinding::Severity::Certain), wayOut(ReachFinding::Severity::Certain)}},
        {"a rescue ladder under a concrete ceiling",
         std::vector<std::string>{"@@@"} + repeated("@@S", 18) + std::vector<std::string>{"P$S"},
         {box(2, 20, ReachFinding::Severity::Certain), wayOut(ReachFinding::Severity::Error)}},
        {"a rescue ladder is no floor before the last box",
         repeated("", 17) + std::vector<std::string>{"@P.$@", "@@S@@", "@@.@@"},
         {box(4, 18, ReachFinding::Severity::Error)}},
        {"start inside a closed pit",
         repeated("H", 17) + std::vector<std::string>{"H@@@..", "H@P@$.", "H@@@HH"},
         {box(5, 19, ReachFinding::Severity::Error)}},
        {"a trap over a pit",
         repeated("", 17) + std::vector<std::string>{"@P...$@", "@@@T@@@", "@@@.@@@"},
         {box(6, 18, ReachFinding::Severity::Error)}},
        {"a rope to drop from",
         repeated("", 16) + std::vector<std::string>{"@P---@", "@@...@", "@@.@$@", ""},
         {box(5, 19, ReachFinding::Severity::Certain), wayOut(ReachFinding::Severity::Error)}},
        {"the bottom row as floor",
         repeated("@@@@H", 19) + std::vector<std::string>{"P.$.H...................."},
         {box(3, 20, ReachFinding::Severity::Certain), wayOut(ReachFinding::Severity::Certain)}},
        {"an enemy in the way",
         repeated("@@@@H", 19) + std::vector<std::string>{"P.E$H"},
         {box(4, 20, ReachFinding::Severity::PlayTest), wayOut(ReachFinding::Severity::PlayTest)}},
        {"a code that is no material is space",
         repeated("@@@H", 19) + std::vector<std::string>{"P7$H"},
         {box(3, 20, ReachFinding::Severity::Certain), wayOut(ReachFinding::Severity::Certain)}},
        {"no boxes, a ladder to row 1",
         repeated("@H", 19) + std::vector<std::string>{"PH"},
         {wayOut(ReachFinding::Severity::Certain)}},
        {"no boxes, the rescue ladder already there",
         repeated("@S", 19) + std::vector<std::string>{"PS"},
         {wayOut(ReachFinding::Severity::Certain)}},
        {"no boxes, no way up",
         repeated("", 19) + std::vector<std::string>{"P.."},
         {wayOut(ReachFinding::Severity::Error)}},
        {"the start in row 1",
         std::vector<std::string>{"P"} + repeated("", 19),
         {wayOut(ReachFinding::Severity::Certain)}},
        {"no player", repeated("", 19) + std::vector<std::string>{"$.H"}, {}},
        {"two players", repeated("", 19) + std::vector<std::string>{"P$P"}, {}},
    };
}

}  // namespace trellin
