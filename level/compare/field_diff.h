// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/grid/map_grid.h"
#include "level/picture/field_picture.h"
#include "level/picture/grey_image.h"

namespace trellin {

// Which cells two levels' map files hold differently, in words and in a picture.

// Neighbouring cells of one row that changed from the same code to the same code.
struct ChangedRun {
    int row = 0;
    int first = 0;  // column
    int last = 0;   // column, >= first
    std::int32_t before = 0;
    std::int32_t after = 0;
    friend bool operator==(const ChangedRun&, const ChangedRun&) = default;
};

// The runs of cells of columns and rows 1 to 21 (all a map file holds) where `a` and `b`
// differ, row by row, left to right, each as long as it can be. Empty when they hold the same.
std::vector<ChangedRun> changedRuns(const MapGrid& a, const MapGrid& b);

// A cell value in words: its material's sense, or "code N" for a code no material has.
std::string codeInWords(std::int32_t code);

// "row 5, columns 3 to 9: bricks → ladder", or "row 5, column 3: ..." for one cell; no line
// break. The arrow is UTF-8.
std::string changedRunText(const ChangedRun& run);

inline constexpr std::uint8_t kChangeFrameRed = 255;  // with green and blue 0
inline constexpr int kChangeFrameWidth = 2;

// `after`, the field picture of the newer level, with a red frame kChangeFrameWidth pixels
// wide drawn inside the outer edge of each run's squares (one frame around each run). Runs
// in column or row 21 lie outside the picture and draw nothing.
ColourImage changesPicture(const FieldPicture& after, const std::vector<ChangedRun>& runs);

}  // namespace trellin
