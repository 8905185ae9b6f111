// SPDX-License-Identifier: MIT
#include "editor/field/tools.h"

#include <algorithm>

#include "level/grid/material.h"
#include "level/grid/strokes.h"

namespace trellin {

namespace {

// Turns a press on the field into cells to draw: the held modifiers choose a tool, and the tool,
// pressed cell and anchor give the stroke, while the button separately decides the palette
// position. One table drives the choice, the names and the help text. No state is kept between
// calls, so the caller supplies the anchor and the grid.
struct ToolEntry {
    Tool tool;
    Qt::KeyboardModifiers modifiers;  // of Shift and Ctrl, the ones that choose it
    const char* name;
    const char* shownPress;  // for --help; empty for the plain press
    const char* help;
};

// Every tool, in the order --help lists them.
const ToolEntry kTools[] = {
    {Tool::Lay, Qt::NoModifier, "Lay", "", ""},
    {Tool::Line, Qt::ShiftModifier, "Line", "Shift + press",
     "a straight line from the anchor (the last pressed cell)"},
    {Tool::Rectangle, Qt::ShiftModifier | Qt::ControlModifier, "Rectangle", "Ctrl + Shift + press",
     "a filled rectangle between the anchor and the cell"},
    {Tool::Fill, Qt::ControlModifier, "Fill", "Ctrl + press",
     "fill the connected area of cells holding the same value"},
};

}  // namespace

Tool toolOf(Qt::KeyboardModifiers modifiers) {
    // Other modifiers are dropped first, so Ctrl + Alt still fills. The match is then exact: Ctrl
    // + Shift finds Rectangle, not Line, whatever the row order.
    const Qt::KeyboardModifiers choosing = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
    for (const ToolEntry& entry : kTools) {
        if (entry.modifiers == choosing) return entry.tool;
    }
    return Tool::Lay;
}

const char* nameOf(Tool tool) {
    for (const ToolEntry& entry : kTools) {
        if (entry.tool == tool) return entry.name;
    }
    return "";
}

QString toolHelpLines() {
    qsizetype width = 0;
    // The longest press, "Ctrl + Shift + press", has 20 characters, so each is padded to 22 and
    // the help texts line up.
    for (const ToolEntry& entry : kTools)
        width = std::max<qsizetype>(width, qstrlen(entry.shownPress));
    QString lines;
    for (const ToolEntry& entry : kTools) {
        if (*entry.shownPress == '\0') continue;
        lines += "  " + QString(entry.shownPress).leftJustified(width + 2) + entry.help + "\n";
    }
    return lines;
}

std::optional<int> positionLaidBy(Qt::MouseButton button, int selectedPosition) {
    if (button == Qt::LeftButton) return selectedPosition;
    if (button == Qt::RightButton) return kSpacePosition;
    return std::nullopt;
}

std::optional<Stroke> strokeOf(const MapGrid& grid, Tool tool, Cell at,
                               std::optional<Cell> anchor) {
    // Comes before the field check, so an off-field cell still yields a stroke.
    if (tool == Tool::Lay) return Stroke{Tool::Lay, {at}};
    // The other tools draw on the field only.
    if (!inField(at)) return std::nullopt;
    if (tool == Tool::Fill) return Stroke{Tool::Fill, fillRegion(grid, at)};
    // The stroke says Lay, not the tool asked for, so a caller should read the tool from the
    // result.
    if (!anchor) return Stroke{Tool::Lay, {at}};
    return tool == Tool::Rectangle ? Stroke{Tool::Rectangle, rectangleCells(*anchor, at)}
                                   : Stroke{Tool::Line, lineCells(*anchor, at)};
}

}  // namespace trellin
