// SPDX-License-Identifier: MIT
#pragma once

namespace trellin {

// How the grid meets the field picture: each cell is a 16 x 16 pixel square, cell (1, 1)
// at the picture's top-left corner.

inline constexpr int kCellPixels = 16;
inline constexpr int kFieldPixels = 320;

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
