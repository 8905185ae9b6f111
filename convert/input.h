// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "level/grid/map_grid.h"

namespace trellin {

// Reading what trellin-convert converts, from a file or from standard input ("-"), never
// more than the conversion can use.

// A map file's text up to the end of its 441st line, read as the editor's Open reads it,
// standard input included: a pipe that never ends fails like an endless file, at
// kMaxMapBytes. Throws LevelError.
std::string readInputMapText(const std::string& path);

// That text read into a fresh grid as the editor's Open reads it (parseMap()). Throws
// LevelError, for a line that is no cell's number too.
MapGrid readInputMap(const std::string& path);

// A level code's text. A level code of the Material table is at most 1,200 bytes, so
// more than 1 MiB fails. Throws LevelError.
std::string readCodeInput(const std::string& path);

}  // namespace trellin
