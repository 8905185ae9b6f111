// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "level/picture/field_picture.h"
#include "level/picture/grey_image.h"

namespace trellin {

// A contact sheet: many levels' thumbnails in one grey picture, each with its file name under
// it, in the order given.
//
// Layout: up to kSheetColumns levels a row, left to right, then the next row. Each level
// takes a kSheetPitch-pixel square: its kSheetThumbnail-pixel thumbnail (thumbnailPicture(),
// frame included) centred across the top, and under it its name in black, centred, glyphs
// kSheetNameGap pixels below the thumbnail. The picture has a white margin of kSheetMargin
// all round: kSheetMargin * 2 + columns * kSheetPitch wide, kSheetMargin * 2 + rows *
// kSheetPitch high, columns = min(levels, kSheetColumns).

inline constexpr int kSheetColumns = 8;
inline constexpr int kSheetThumbnail = 96;
inline constexpr int kSheetPitch = 112;
inline constexpr int kSheetMargin = 8;
inline constexpr int kSheetNameGap = 4;
// A name longer than this many characters shows its first kSheetNameCharacters - 3 and "...".
inline constexpr int kSheetNameCharacters = 18;

// A level's thumbnail on the sheet: thumbnailPicture() at kSheetThumbnail. Made one level at
// a time, so that a sheet of many levels keeps no field picture.
GreyImage sheetThumbnail(const FieldPicture& picture);

struct SheetLevel {
    std::string_view name;  // drawn by drawnCharacters(): other than printable ASCII as boxes
    const GreyImage* thumbnail = nullptr;  // sheetThumbnail()'s
};

// The name a sheet shows for `path`: what follows its last "/" (the whole path when that is
// empty, as for "dir/").
std::string_view sheetName(std::string_view path);

// Nothing here throws but std::bad_alloc.
// Requires: `levels` not empty, each thumbnail not null and sheetThumbnail()'s size.
GreyImage contactSheet(std::span<const SheetLevel> levels);

}  // namespace trellin
