// SPDX-License-Identifier: MIT
#pragma once

namespace trellin {

// How the grid meets the field picture: each cell is a 16 x 16 pixel square, cell (1, 1)
// at the picture's top-left corner.

inline constexpr int kCellPixels = 16;
// The field the game sees: columns and rows 1 to kFieldCells.
inline constexpr int kFieldCells = 20;
inline constexpr int kFieldPixels = kFieldCells * kCellPixels;

struct Cell {
    int x = 0;  // column
    int y = 0;  // row
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Right and bottom are exclusive.
struct Square {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Square&, const Square&) = default;
};

// Whether `cell` lies in the field the game sees.
constexpr bool inField(Cell cell) {
    return cell.x >= 1 && cell.x <= kFieldCells && cell.y >= 1 && cell.y <= kFieldCells;
}

// Where `cell` is in an array of cells kept row by row, `columns` to a row, from (1, 1).
// Requires: 1 <= cell.x <= columns and 1 <= cell.y.
constexpr int cellIndex(Cell cell, int columns = kFieldCells) {
    return (cell.y - 1) * columns + (cell.x - 1);
}

// The cell under picture pixel (px, py). Division truncates toward zero, so pixels -15..-1
// still fall in column 1; the result is not clamped to the grid.
constexpr Cell cellOfPoint(int px, int py) { return {px / kCellPixels + 1, py / kCellPixels + 1}; }

// The square a cell covers in picture pixels; not clamped to the picture.
constexpr Square squareOfCell(Cell c) {
    const int left = (c.x - 1) * kCellPixels;
    const int top = (c.y - 1) * kCellPixels;
    return {left, top, left + kCellPixels, top + kCellPixels};
}

}  // namespace trellin
