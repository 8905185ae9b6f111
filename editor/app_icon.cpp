#include "editor/app_icon.h"

#include <QPixmap>
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "level/material.h"

namespace trellin {
namespace {

using Scene = std::array<std::array<std::int32_t, 4>, 4>;

// Small scenes of the game, in material codes, row by row. Smaller icons show their top-left
// corner, so the figure that names each picture sits there.
constexpr Scene kProgramScene = {{
    {-6, 2, 0, -5},
    {5, 2, 5, 5},
    {0, 2, 1, 1},
    {6, 6, 6, 6},
}};
constexpr Scene kMapFileScene = {{
    {-2, 0, 2, 0},
    {5, 5, 2, 5},
    {0, 1, 1, -3},
    {6, 6, 6, 6},
}};

constexpr int kTilePixels = 8;
constexpr int kSceneTilePixels = 4 * kTilePixels;

enum Ink : std::uint8_t { kClear, kBlack, kWhite };

// Every clear pixel within `reach` (square distance) of a pixel for which `inked` holds.
std::vector<bool> grown(const std::vector<Ink>& ink, int size, int reach, bool (*inked)(Ink)) {
    const auto at = [size](int x, int y) { return static_cast<std::size_t>(y * size + x); };
    std::vector<bool> rows(ink.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int dx = -reach; dx <= reach && !rows[at(x, y)]; ++dx) {
                const int nx = x + dx;
                rows[at(x, y)] = nx >= 0 && nx < size && inked(ink[at(nx, y)]);
            }
        }
    }
    std::vector<bool> out(ink.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            for (int dy = -reach; dy <= reach && !out[at(x, y)]; ++dy) {
                const int ny = y + dy;
                out[at(x, y)] = ny >= 0 && ny < size && rows[at(x, ny)];
            }
        }
    }
    return out;
}

}  // namespace

QImage iconImage(IconKind kind, int size) {
    if (size < 16) throw std::invalid_argument("icon size below 16");
    const Scene& scene = kind == IconKind::Program ? kProgramScene : kMapFileScene;

    // Space is the see-through background. The tiles get a black outline and a white one
    // around it, so that their edge shows on light and on dark panels alike.
    const int ring = std::max(1, size / 64);
    const int room = size - 4 * ring;
    const int block = std::max(1, (room + kSceneTilePixels / 2) / kSceneTilePixels);
    // Where the scene is larger than the room, its top-left part is shown.
    const int side = std::min(room, kSceneTilePixels * block);
    const int origin = (size - side) / 2;

    std::vector<Ink> ink(static_cast<std::size_t>(size * size), kClear);
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            const int tx = px / block;
            const int ty = py / block;
            const std::int32_t code = scene[static_cast<std::size_t>(ty / kTilePixels)]
                                           [static_cast<std::size_t>(tx / kTilePixels)];
            if (code == 0) continue;
            // Every code of the scenes has a tile.
            const bool white = tileOfCode(code)->isWhite(tx % kTilePixels, ty % kTilePixels);
            ink[static_cast<std::size_t>((origin + py) * size + origin + px)] =
                white ? kWhite : kBlack;
        }
    }
    const std::vector<bool> inner = grown(ink, size, ring, [](Ink i) { return i != kClear; });
    const std::vector<bool> outer = grown(ink, size, 2 * ring, [](Ink i) { return i != kClear; });

    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto i = static_cast<std::size_t>(y * size + x);
            const bool white = ink[i] == kWhite || (ink[i] == kClear && !inner[i] && outer[i]);
            const bool clear = ink[i] == kClear && !outer[i];
            image.setPixel(x, y,
                           clear   ? qRgba(0, 0, 0, 0)
                           : white ? qRgb(255, 255, 255)
                                   : qRgb(0, 0, 0));
        }
    }
    return image;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(QPixmap::fromImage(iconImage(IconKind::Program, size)));
    }
    return icon;
}

}  // namespace trellin
