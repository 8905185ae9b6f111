#pragma once

#include <string>
#include <string_view>

namespace trellin {

// The field as the editor shows it right after opening a map on a fresh start, as a PNG:
// 320 x 320 pixels times `scale`, black and white.

inline constexpr int kMaxScale = 8;

// Reads `mapText` into a fresh grid as the editor's Open does, drawing each cell with a
// tile as it is read; cells without one stay white. Each pixel becomes `scale` x `scale`
// (1 to kMaxScale). Throws LevelError when the map does not read.
std::string fieldPng(std::string_view mapText, int scale);

}  // namespace trellin
