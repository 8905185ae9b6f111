// SPDX-License-Identifier: MIT
#include "level/plain/field_text.h"

#include "level/grid/material.h"

namespace trellin {

// Walks every stored cell once, row by row, and keeps the letters and the odd cells in separate
// strings, so that the list can follow the whole picture.
std::string fieldText(const MapGrid& grid) {
    std::string text;
    std::string odd;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            const std::int32_t code = grid.at(x, y);
            const Material* material = materialOfCode(code);
            const bool field = inField({x, y});
            if (field) text += material != nullptr ? material->letter : kUnknownLetter;
            if (field ? material == nullptr : code != 0) {
                odd += "row " + std::to_string(y) + ", column " + std::to_string(x) + ": code " +
                       std::to_string(code) + "\n";
            }
        }
        // The row past the field adds no letters, so it must not add an empty line either.
        if (y <= kFieldCells) text += '\n';
    }
    return text + odd;
}

}  // namespace trellin
