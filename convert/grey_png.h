// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "level/picture/grey_image.h"

namespace trellin {

// `image` as PNG bytes: 1-bit greyscale when it holds only black and white, 8-bit
// greyscale otherwise. Throws LevelError "Cannot make the PNG picture" when libpng fails or
// memory runs out; writes nothing anywhere else.
std::string greyPng(const GreyImage& image);

// `image` as an 8-bit RGB PNG. Throws as greyPng().
std::string colourPng(const ColourImage& image);

}  // namespace trellin
