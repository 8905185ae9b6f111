// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <ostream>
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
    // This check only records a failure and lets the loop go on. With fewer than 20 rows, the `at`
    // below then throws `std::out_of_range`; with more, the extra rows are never read.
    EXPECT_EQ(rows.size(), 20u);
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        const std::string& row = rows.at(static_cast<std::size_t>(y - 1));
        for (int x = 1; x <= 20; ++x) {
            // Text columns count from 0 and map columns from 1, so character `x - 1` fills column
            // `x`. "HP" gives a ladder in column 1, the player in column 2 and concrete in columns
            // 3 to 20; an empty string gives a whole row of concrete. Characters after the
            // twentieth are not read.
            const char c =
                x <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x - 1)] : '@';
            // Stays 0, which is space, when the character is none of those below. The grid is then
            // still filled to its end, but the test has already been marked as failed.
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
                // Not a slip in the legend: the case "a code that is no material is space" needs a
                // cell with such a code between the player and the box.
                case '7':
                    code = 7;
                    break;
                default:
                    ADD_FAILURE() << "no such map character: " << c;
            }
            // Column first, then row, with row 1 at the top. The cells in the expected findings
            // count the same way. Stored cells outside columns and rows 1 to 20 keep what a new
            // grid holds.
            g.set(x, y, code);
        }
    }
    return g;
}

// Each row filled up with space to the field's width, for an open field.
inline std::vector<std::string> dotted(std::vector<std::string> rows) {
    // `resize` also cuts a row longer than 20. This has to run on the finished drawing, before
    // `drawn` sees it, because `drawn` would make the missing cells concrete. ".....P" gets 14
    // dots after the player in column 6, and "" becomes a row of open space. The list is a copy,
    // so the caller's rows stay as they were.
    for (std::string& row : rows) row.resize(20, '.');
    return rows;
}

// `rows` copies of `row`.
inline std::vector<std::string> repeated(const std::string& row, int rows) {
    // Zero gives an empty list. A negative count would turn into a huge unsigned size and make the
    // constructor throw.
    return std::vector<std::string>(static_cast<std::size_t>(rows), row);
}

// Puts the rows of `b` below those of `a`, so the order of the operands is the order on the map. A
// bare braced list cannot be an operand of +, which is why the cases spell out
// `std::vector<std::string>{...}`. Taking `a` by value lets a chain of several parts reuse the
// temporary from the step before.
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A failing comparison shows findings as their text and cells.
inline void PrintTo(const ReachFinding& f, std::ostream* os) {
    *os << '"' << f.text() << '"';
    // Column before row, as in the case table: a box at column 4, row 19 shows as (4,19).
    for (const Cell c : f.cells()) *os << " (" << c.x << ',' << c.y << ')';
}

using Severity = ReachFinding::Severity;
using Hurdle = ReachFinding::Hurdle;

// A play-test finding waits on digging unless it says otherwise.
inline Hurdle hurdleFor(Severity s, Hurdle h) { return s == Severity::PlayTest ? h : Hurdle::None; }
// Severity alone settles the hurdle here: `PlayTest` gives `Digging`, while `Certain` and `Error`
// give `None`. A box that waits on an enemy needs `boxPast` instead.
inline ReachFinding box(int x, int y, Severity s) {
    return {ReachFinding::Kind::Box, s, {x, y}, hurdleFor(s, Hurdle::Digging)};
}
// Always a play-test finding, so the hurdle is set directly without `hurdleFor`. `enemies` holds
// the cells of the enemies in the way, not the box's own cell.
inline ReachFinding boxPast(int x, int y, std::vector<Cell> enemies) {
    return {ReachFinding::Kind::Box, Severity::PlayTest, {x, y}, Hurdle::Enemy, std::move(enemies)};
}
// `last`: where the last box is taken.
inline ReachFinding wayOut(Severity s, Cell last, Hurdle h = Hurdle::Digging) {
    // `h` counts only with `PlayTest`; with any other severity it is dropped, so the default
    // `Digging` does no harm there. A way out past an enemy, or one that needs digging only after
    // the last box, must name its hurdle.
    return {ReachFinding::Kind::WayOut, s, last, hurdleFor(s, h)};
}
// Stands in for `wayOut` on maps without boxes: with no last box to leave from, the cell is the
// player's own.
inline ReachFinding fromStart(Severity s, Cell start, Hurdle h = Hurdle::Digging) {
    return {ReachFinding::Kind::FromStart, s, start, hurdleFor(s, h)};
}
// `apart`: two boxes no walk takes together.
inline ReachFinding oneWalk(Severity s, std::vector<Cell> apart, Hurdle h = Hurdle::Digging) {
    // The single cell stays empty because the finding concerns a pair, which goes into the list at
    // the end.
    return {ReachFinding::Kind::OneWalk, s, {}, hurdleFor(s, h), std::move(apart)};
}

// `rows` is text in the form `drawn` takes, so it must come to exactly 20 rows once its parts are
// joined.
struct ReachCase {
    const char* name;
    std::vector<std::string> rows;
    // Box findings come first, then the one about the way out, the start or the single walk. A
    // case with a box of severity `Error` expects nothing further, not even a way out. The list is
    // empty where the map has no player or two.
    std::vector<ReachFinding> expected;
};

// Small hand-made maps, each with the reach findings it must give.
inline std::vector<ReachCase> reachCases() {
    // The count given to `repeated` fixes where the hand-drawn rows land, so adding a row means
    // lowering that count or correcting the expected cells. In the first case 17 rows of "H" come
    // first, so "H.@$@" is row 19 and its box is at (4,19). Severities are judged box by box as
    // well as together: in the one-way drop each box is `Certain` alone, but concrete parts the
    // two shafts below row 17, so taking both in one walk is an `Error`.
    return {
        {"box sealed in concrete",
         repeated("H", 17) + std::vector<std::string>{"H.@@@", "H.@$@", "HP@@@"},
         {box(4, 19, Severity::Error)}},
        {"box under a brick floor, the way out beside it",
         repeated("@@@@@H", 17) + std::vector<std::string>{"@P..@H", "@####H", "@..$.H"},
         {box(4, 20, Severity::PlayTest), wayOut(Severity::PlayTest, {4, 20})}},
        {"two boxes on either side of a one-way drop",
         repeated("", 16) + std::vector<std::string>{"@@.P.@@", "@@.@.@@", "@$.@.$@", ""},
         {box(2, 19, Severity::Certain), box(6, 19, Severity::Certain),
          oneWalk(Severity::Error, {{2, 19}, {6, 19}})}},
        {"the way out only before the drop to the last box",
         repeated("H", 16) + std::vector<std::string>{"HP$..", "@@@@.", "@@@@.$", ""},
         {box(3, 17, Severity::Certain), box(6, 19, Severity::Certain),
          wayOut(Severity::Error, {6, 19})}},
        {"a rescue ladder that is the way out",
         repeated("@@S", 19) + std::vector<std::string>{"P$S"},
         {box(2, 20, Severity::Certain), wayOut(Severity::Certain, {2, 20})}},
        {"a rescue ladder under a concrete ceiling",
         std::vector<std::string>{"@@@"} + repeated("@@S", 18) + std::vector<std::string>{"P$S"},
         {box(2, 20, Severity::Certain), wayOut(Severity::Error, {2, 20})}},
        {"a rescue ladder is no floor before the last box",
         repeated("", 17) + std::vector<std::string>{"@P.$@", "@@S@@", "@@.@@"},
         {box(4, 18, Severity::Error)}},
        {"start inside a closed pit",
         repeated("H", 17) + std::vector<std::string>{"H@@@..", "H@P@$.", "H@@@HH"},
         {box(5, 19, Severity::Error)}},
        {"a trap over a pit",
         repeated("", 17) + std::vector<std::string>{"@P...$@", "@@@T@@@", "@@@.@@@"},
         {box(6, 18, Severity::Error)}},
        {"a rope to drop from",
         repeated("", 16) + std::vector<std::string>{"@P---@", "@@...@", "@@.@$@", ""},
         {box(5, 19, Severity::Certain), wayOut(Severity::Error, {5, 19})}},
        {"the bottom row as floor",
         repeated("@@@@H", 19) + std::vector<std::string>{"P.$.H...................."},
         {box(3, 20, Severity::Certain), wayOut(Severity::Certain, {3, 20})}},
        {"an enemy in the way",
         repeated("@@@@H", 19) + std::vector<std::string>{"P.E$H"},
         {boxPast(4, 20, {{3, 20}}), wayOut(Severity::PlayTest, {4, 20}, Hurdle::Enemy)}},
        {"a code that is no material is space",
         repeated("@@@H", 19) + std::vector<std::string>{"P7$H"},
         {box(3, 20, Severity::Certain), wayOut(Severity::Certain, {3, 20})}},
        {"no boxes, a ladder to row 1",
         repeated("@H", 19) + std::vector<std::string>{"PH"},
         {fromStart(Severity::Certain, {1, 20})}},
        {"no boxes, the rescue ladder already there",
         repeated("@S", 19) + std::vector<std::string>{"PS"},
         {fromStart(Severity::Certain, {1, 20})}},
        {"no boxes, no way up",
         repeated("", 19) + std::vector<std::string>{"P.."},
         {fromStart(Severity::Error, {1, 20})}},
        {"the start in row 1",
         std::vector<std::string>{"P"} + repeated("", 19),
         {fromStart(Severity::Certain, {1, 1})}},
        // Digging only from where the player stands, not on a rope.
        {"landing on a lone brick, the cells to dig from in mid-air",
         dotted(std::vector<std::string>{".....P"} + repeated("", 9) +
                std::vector<std::string>{".....#", "", "", ".....$"} + repeated("", 6)),
         {box(6, 14, Severity::Error)}},
        {"a brick in the bottom row between the player and the box",
         repeated("", 16) + std::vector<std::string>{"...", "...", "...", "P#$"},
         {box(3, 20, Severity::Error)}},
        {"a three-high brick wall on the floor",
         repeated("", 16) + std::vector<std::string>{"....", "..#.", "..#.", "P.#$"},
         {box(4, 20, Severity::Error)}},
        {"the only cell to dig from is a rope",
         repeated("", 17) + std::vector<std::string>{"P--.@", "@@@#@", "@@@$@"},
         {box(4, 20, Severity::Error)}},
        {"a box entered only from the side of a brick",
         repeated("", 17) + std::vector<std::string>{"...@@", "P.#$@", "@@@@@"},
         {box(4, 19, Severity::Error)}},
        {"a brick dug from a ladder",
         std::vector<std::string>{"@@P"} + repeated("@@H", 16) +
             std::vector<std::string>{"@.H", "@#@", "@$@"},
         {box(2, 20, Severity::PlayTest), wayOut(Severity::Error, {2, 20})}},
        {"the boxes taken without digging, the way out only by digging",
         repeated("@@@@@H", 17) + std::vector<std::string>{"@P$.@H", "@###.H", "@....H"},
         {box(3, 18, Severity::Certain),
          wayOut(Severity::PlayTest, {3, 18}, Hurdle::DiggingAfterLastBox)}},
        {"no boxes, row 1 only by digging",
         repeated("@@@@H", 17) + std::vector<std::string>{"@P.@H", "@@#@H", "@...H"},
         {fromStart(Severity::PlayTest, {2, 18})}},
        {"no boxes, row 1 only past an enemy",
         repeated("@@@H", 19) + std::vector<std::string>{"PE.H"},
         {fromStart(Severity::PlayTest, {1, 20}, Hurdle::Enemy)}},
        {"a box past two enemies, bricks elsewhere",
         repeated("@@@@@@H", 18) + std::vector<std::string>{"@@@@@#H", "PE.E$.H"},
         {boxPast(5, 20, {{2, 20}, {4, 20}}), wayOut(Severity::PlayTest, {5, 20}, Hurdle::Enemy)}},
        {"an enemy in a one-way drop",
         repeated("", 16) + std::vector<std::string>{"@@.P.@@", "@@.@E@@", "@$.@.$@", ""},
         {box(2, 19, Severity::Certain), boxPast(6, 19, {{5, 18}}),
          oneWalk(Severity::Error, {{2, 19}, {6, 19}})}},
        {"no player", repeated("", 19) + std::vector<std::string>{"$.H"}, {}},
        {"two players", repeated("", 19) + std::vector<std::string>{"P$P"}, {}},
    };
}

}  // namespace trellin
