// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

namespace trellin {

// The program's own pictures for the desktop, drawn from the materials' tiles so that they
// look like the field: the program's icon and the icon of its map files.
enum class IconKind { Program, MapFile };

// A size x size picture of whole-pixel tile blocks (no smoothing) on a transparent square:
// the tiles but space, outlined in black and then white. Only opaque black, opaque white
// and fully transparent pixels. Throws std::invalid_argument for a size below 16.
QImage iconImage(IconKind kind, int size);

}  // namespace trellin
