// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace trellin {

class MaterialPalette;

// Keys 1 to 9 and 0 select the palette's items 1 to 10, counted from the top, anywhere in
// `window` but in a text box, which keeps its digits. Focus in the palette follows the
// selected item; elsewhere it stays where it is.
void addMaterialKeys(QWidget* window, MaterialPalette* palette);

}  // namespace trellin
