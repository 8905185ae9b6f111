// SPDX-License-Identifier: MIT
#include "editor/tools.h"

#include "level/material.h"
#include "level/strokes.h"

namespace trellin {

// Shift is tested first, then Control within each case, so Shift+Ctrl gives Rectangle, not Line or
// Fill. Other modifiers are ignored.
Tool toolOf(Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    if (shift) return control ? Tool::Rectangle : Tool::Line;
    return control ? Tool::Fill : Tool::Lay;
}

const char* nameOf(Tool tool) {
    switch (tool) {
        case Tool::Lay:
            return "Lay";
        case Tool::Line:
            return "Line";
        case Tool::Rectangle:
            return "Rectangle";
        case Tool::Fill:
            return "Fill";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// The right button lays space whatever material is selected; a button other than left or right
// lays nothing.
std::optional<int> positionLaidBy(Qt::MouseButton button, int selectedPosition) {
    if (button == Qt::LeftButton) return selectedPosition;
    if (button == Qt::RightButton) return kSpacePosition;
    return std::nullopt;
}

std::optional<Stroke> strokeOf(const MapGrid& grid, Tool tool, Cell at,
                               std::optional<Cell> anchor) {
    // Returned before the field check, so a Lay stroke can hold a cell outside the field.
    if (tool == Tool::Lay) return Stroke{Tool::Lay, {at}};
    // The other tools draw on the field only.
    if (!inField(at)) return std::nullopt;
    if (tool == Tool::Fill) return Stroke{Tool::Fill, fillRegion(grid, at)};
    // With no anchor, Line and Rectangle have no first corner: the press becomes a Lay of one
    // cell, and the stroke says Lay.
    if (!anchor) return Stroke{Tool::Lay, {at}};
    return tool == Tool::Rectangle ? Stroke{Tool::Rectangle, rectangleCells(*anchor, at)}
                                   : Stroke{Tool::Line, lineCells(*anchor, at)};
}

}  // namespace trellin
