// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>

#include "level/grid/material.h"

// The window's layout: where each control sits in the client area, under the name the
// layout gives it. The names are kept as objectNames because the layout is written in them
// and UI automation (and the layout tests) find controls by them; the code itself uses its
// own names.
namespace trellin::layout {

// The window's frame on the desktop the layout was made for: 4-pixel borders and a
// 30-pixel caption around a 644 x 425 client area give the outer 652 x 459.
constexpr QPoint kWindowPosition(130, 104);
constexpr QSize kClientSize(644, 425);
// The controls reach x 619 and y 377; a smaller client area scrolls.
constexpr QSize kControlsExtent(619, 377);

struct Placement {
    const char* name;
    QRect geometry;
};
constexpr Placement kWindow{"Form1", {}};
constexpr Placement kFieldFrame{"Bevel1", {8, 8, 320, 320}};
constexpr Placement kFieldView{"Image1", {8, 8, 320, 320}};
constexpr Placement kPalette{"RadioGroup1", {336, 8, 89, 297}};
constexpr Placement kColumnLabel{"Label1", {272, 352, 13, 13}};
constexpr Placement kColumnBox{"Edit1", {288, 344, 49, 21}};
constexpr Placement kRowLabel{"Label2", {336, 320, 13, 13}};
constexpr Placement kRowBox{"Edit2", {352, 312, 57, 21}};
constexpr Placement kSaveMapButton{"Button2", {8, 336, 75, 25}};
constexpr Placement kOpenMapButton{"Button3", {88, 336, 75, 25}};
constexpr Placement kMapTextBuffer{"Memo1", {176, 328, 81, 81}};
constexpr Placement kMakeLevelButton{"Button4", {352, 344, 89, 25}};
constexpr Placement kLevelCodeBox{"Memo2", {448, 16, 169, 337}};
constexpr Placement kSaveCodeButton{"Button1", {520, 352, 99, 25}};
constexpr Placement kSegmentsButton{"BitBtn1", {544, 352, 75, 25}};
// Palette item k at (8, 18 + 27k), 79 x 27, inside the palette.
constexpr QRect paletteItem(int position) { return {8, 18 + 27 * position, 79, 27}; }
// The swatches beside the palette items, in palette order.
constexpr std::array<Placement, kMaterialCount> kSwatches = {{
    {"Image2", {424, 24, 16, 16}},
    {"Image3", {424, 56, 16, 16}},
    {"Image4", {424, 80, 16, 16}},
    {"Image5", {424, 112, 16, 16}},
    {"Image6", {424, 144, 16, 16}},
    {"Image7", {424, 168, 16, 16}},
    {"Image8", {424, 192, 16, 16}},
    {"Image9", {424, 224, 16, 16}},
    {"Image10", {424, 248, 16, 16}},
    {"Image11", {424, 272, 16, 16}},
}};
// The file dialogs' names.
constexpr const char* kSaveCodeDialog = "SaveDialog1";
constexpr const char* kSaveMapDialog = "SaveDialog2";
constexpr const char* kOpenMapDialog = "OpenDialog1";

}  // namespace trellin::layout
