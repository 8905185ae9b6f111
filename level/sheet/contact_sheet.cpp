// SPDX-License-Identifier: MIT
#include "level/sheet/contact_sheet.h"

#include <algorithm>
#include <vector>

#include "level/sheet/bitmap_font.h"

namespace trellin {
namespace {

// Copies whole rows with no clipping, so the thumbnail must fit in the sheet at (left, top);
// contactSheet() relies on its layout and the required thumbnail size for that.
void paste(GreyImage& sheet, const GreyImage& thumbnail, int left, int top) {
    for (int y = 0; y < thumbnail.height; ++y) {
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(thumbnail.width);
        std::copy_n(thumbnail.bytes.data() + row, thumbnail.width,
                    sheet.bytes.data() +
                        static_cast<std::size_t>(top + y) * static_cast<std::size_t>(sheet.width) +
                        static_cast<std::size_t>(left));
    }
}

// Measures drawn characters, not bytes, so a multi-byte character is neither split nor counted
// twice. A name of 20 becomes its first 15 and three dots, 18 in all.
std::vector<char32_t> shownName(std::string_view name) {
    std::vector<char32_t> characters = drawnCharacters(name);
    if (characters.size() > static_cast<std::size_t>(kSheetNameCharacters)) {
        characters.resize(kSheetNameCharacters - 3);
        characters.insert(characters.end(), 3, U'.');
    }
    return characters;
}

}  // namespace

GreyImage sheetThumbnail(const FieldPicture& picture) {
    return thumbnailPicture(picture, kSheetThumbnail);
}

std::string_view sheetName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size()) return path;
    return path.substr(slash + 1);
}

GreyImage contactSheet(std::span<const SheetLevel> levels) {
    const int count = static_cast<int>(levels.size());
    const int columns = std::min(count, kSheetColumns);
    // Rounds up so that a part-filled row still gets its height: 9 levels give (9 + 7) / 8 = 2
    // rows and a sheet 912 by 240.
    const int rows = (count + kSheetColumns - 1) / kSheetColumns;
    GreyImage sheet{
        kSheetMargin * 2 + columns * kSheetPitch, kSheetMargin * 2 + rows * kSheetPitch, {}};
    sheet.bytes.assign(
        static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height), 255);

    constexpr int kInset = (kSheetPitch - kSheetThumbnail) / 2;
    for (int k = 0; k < count; ++k) {
        const SheetLevel& level = levels[static_cast<std::size_t>(k)];
        const int left = kSheetMargin + (k % kSheetColumns) * kSheetPitch;
        const int top = kSheetMargin + (k / kSheetColumns) * kSheetPitch;
        paste(sheet, *level.thumbnail, left + kInset, top);

        const std::vector<char32_t> name = shownName(level.name);
        // The last glyph needs no gap after it, hence the - 1. The longest name shown, 18
        // characters, is 18 * 6 - 1 = 107 pixels wide and stays within its 112-pixel square.
        const int width = static_cast<int>(name.size()) * kGlyphAdvance - 1;
        drawCharacters(sheet, left + (kSheetPitch - width) / 2,
                       top + kSheetThumbnail + kSheetNameGap, name, 0);
    }
    return sheet;
}

}  // namespace trellin
