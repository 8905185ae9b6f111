// SPDX-License-Identifier: MIT
#include "level/compare/field_diff.h"

#include "level/grid/material.h"

namespace trellin {

// Finds the cells where two maps differ and turns them into sentences and red frames. The scan
// goes row by row, so just the newest run can still grow; any other change starts a new run.
// Without the row test, a run ending at column 4 would take in column 5 of the next row.
// changedRunText words one run, while changesPicture takes the whole list.
std::vector<ChangedRun> changedRuns(const MapGrid& a, const MapGrid& b) {
    std::vector<ChangedRun> runs;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            const std::int32_t before = a.at(x, y);
            const std::int32_t after = b.at(x, y);
            if (before == after) continue;
            if (!runs.empty()) {
                ChangedRun& last = runs.back();
                if (last.row == y && last.last == x - 1 && last.before == before &&
                    last.after == after) {
                    last.last = x;
                    continue;
                }
            }
            runs.push_back({.row = y, .first = x, .last = x, .before = before, .after = after});
        }
    }
    return runs;
}

std::string codeInWords(std::int32_t code) {
    if (const Material* m = materialOfCode(code)) return std::string(m->sense);
    return "code " + std::to_string(code);
}

std::string changedRunText(const ChangedRun& run) {
    std::string text = "row " + std::to_string(run.row) + ", ";
    text += run.first == run.last
                ? "column " + std::to_string(run.first)
                : "columns " + std::to_string(run.first) + " to " + std::to_string(run.last);
    return text + ": " + codeInWords(run.before) + " \u2192 " + codeInWords(run.after);
}

ColourImage changesPicture(const FieldPicture& after, const std::vector<ChangedRun>& runs) {
    ColourImage image = colourOf(scaledPicture(after, 1));
    const auto paint = [&](int x, int y) {
        // The image holds three bytes a pixel with no padding between rows, so pixel (2, 1) starts
        // at byte (width + 2) * 3.
        std::uint8_t* p = image.bytes.data() +
                          (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(x)) *
                              3;
        p[0] = kChangeFrameRed;
        p[1] = 0;
        p[2] = 0;
    };
    for (const ChangedRun& run : runs) {
        if (run.row > kFieldCells || run.first > kFieldCells) continue;
        // Column 21 is stored in a map but has no square in the picture: a run over columns 18 to
        // 21 is framed as 18 to 20.
        const int lastColumn = run.last > kFieldCells ? kFieldCells : run.last;
        const Square from = squareOfCell({run.first, run.row});
        const Square to = squareOfCell({lastColumn, run.row});
        for (int y = from.top; y < from.bottom; ++y) {
            for (int x = from.left; x < to.right; ++x) {
                // The sides are measured from the first square's left and the last square's right,
                // so no red line separates the cells within a run.
                const bool edge =
                    y < from.top + kChangeFrameWidth || y >= from.bottom - kChangeFrameWidth ||
                    x < from.left + kChangeFrameWidth || x >= to.right - kChangeFrameWidth;
                if (edge) paint(x, y);
            }
        }
    }
    return image;
}

}  // namespace trellin
