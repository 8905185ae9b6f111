// SPDX-License-Identifier: MIT
#include "level/speech/field_words.h"

#include <algorithm>

#include "level/grid/material.h"

namespace trellin {
namespace {

constexpr std::int32_t kPlayer = -6;
constexpr std::int32_t kEnemy = -5;
constexpr std::int32_t kBox = -2;
constexpr std::int32_t kRescueLadder = -3;

std::string span(int first, int last) {
    return first == last ? std::to_string(first)
                         : std::to_string(first) + " to " + std::to_string(last);
}

// Runs of equal values along one line of cells, numbered 1..kFieldCells.
template <typename ValueAt>
std::string runWords(std::string head, ValueAt valueAt) {
    // A run is written when the next one starts, and i goes one past the end so that the last run
    // is written too; testing i <= kFieldCells first keeps valueAt() inside the field. With 20
    // cells, runs 1 to 8, 9 and 10 to 20 are written at i = 9, 10 and 21. Only the first run has
    // start 1, so it alone follows a colon.
    int start = 1;
    for (int i = 2; i <= kFieldCells + 1; ++i) {
        if (i <= kFieldCells && valueAt(i) == valueAt(start)) continue;
        head += start == 1 ? ": " : ", ";
        head += materialWords(valueAt(start)) + " " + span(start, i - 1);
        start = i;
    }
    return head;
}

// Zero takes the singular, as in "no enemy".
std::string counted(int count, const char* one, const char* many) {
    if (count == 0) return std::string("no ") + one;
    if (count == 1) return std::string("1 ") + one;
    return std::to_string(count) + " " + many;
}

}  // namespace

std::string materialWords(std::int32_t code) {
    if (const Material* material = materialOfCode(code)) return std::string(material->caption);
    return "code " + std::to_string(code);
}

std::string placeWords(Region region) {
    const bool oneColumn = region.first.x == region.last.x;
    const bool oneRow = region.first.y == region.last.y;
    return std::string(oneColumn ? "column " : "columns ") + span(region.first.x, region.last.x) +
           (oneRow ? ", row " : ", rows ") + span(region.first.y, region.last.y);
}

std::string blockWords(std::string_view verb, Region region) {
    return std::string(verb) + " " + std::to_string(region.width()) + " by " +
           std::to_string(region.height()) + ", " + placeWords(region);
}

Region boundsOf(const std::vector<Cell>& cells) {
    // Starts from a real cell, since starting at zero would stretch the rectangle to a corner
    // outside the field; this is why `cells` may not be empty.
    Region r{cells.front(), cells.front()};
    for (const Cell c : cells) {
        r.first = {std::min(r.first.x, c.x), std::min(r.first.y, c.y)};
        r.last = {std::max(r.last.x, c.x), std::max(r.last.y, c.y)};
    }
    return r;
}

std::string rowWords(const MapGrid& grid, int row) {
    return runWords("row " + std::to_string(row), [&](int x) { return grid.at(x, row); });
}

std::string columnWords(const MapGrid& grid, int column) {
    return runWords("column " + std::to_string(column), [&](int y) { return grid.at(column, y); });
}

// Scans row by row from the top, so several players are named topmost first, and left to right
// within a row.
std::string censusWords(const MapGrid& grid) {
    std::vector<Cell> players;
    int enemies = 0;
    int boxes = 0;
    int rescueCells = 0;
    int rescueLadders = 0;
    for (int y = 1; y <= kFieldCells; ++y) {
        for (int x = 1; x <= kFieldCells; ++x) {
            switch (grid.at(x, y)) {
                case kPlayer:
                    players.push_back({x, y});
                    break;
                case kEnemy:
                    ++enemies;
                    break;
                case kBox:
                    ++boxes;
                    break;
                case kRescueLadder:
                    // A ladder is a run of cells one above another: counted at its top cell.
                    ++rescueCells;
                    // Counts a ladder only where no rescue cell lies directly above: rows 3 to 6
                    // of one column add 1 ladder and 4 cells. The y == 1 test comes first so that
                    // row 0 is not read.
                    if (y == 1 || grid.at(x, y - 1) != kRescueLadder) ++rescueLadders;
                    break;
                default:
                    break;
            }
        }
    }
    std::string words;
    if (players.empty()) {
        words = "no player";
    } else {
        words =
            players.size() == 1 ? "player at " : std::to_string(players.size()) + " players, at ";
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (i > 0) words += " and ";
            words += placeWords({players[i], players[i]});
        }
    }
    // The cell count is left out when it equals the ladder count, that is, when no ladder is
    // longer than one cell; ladders of 1 and 3 cells give "2 rescue ladders, 4 cells".
    return words + "; " + counted(enemies, "enemy", "enemies") + "; " +
           counted(boxes, "box", "boxes") + "; " +
           counted(rescueLadders, "rescue ladder", "rescue ladders") +
           (rescueCells == rescueLadders ? "" : ", " + std::to_string(rescueCells) + " cells");
}

Cell nextDifferentCell(const MapGrid& grid, Cell from, int dx, int dy) {
    const std::int32_t value = grid.at(from.x, from.y);
    Cell c = from;
    // The next cell is tested before it is stepped on or read, so at the edge `from` itself comes
    // back. A step of (0, 0) would never leave the loop, hence the unit-step rule.
    while (inField({c.x + dx, c.y + dy})) {
        c = {c.x + dx, c.y + dy};
        if (grid.at(c.x, c.y) != value) return c;
    }
    return c;
}

}  // namespace trellin
