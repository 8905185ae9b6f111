#include "editor/app_icon.h"

#include <QPixmap>
#include <algorithm>
#include <array>
#include <stdexcept>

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

// How many cells a side shows and how large each tile pixel is: the most cells (up to 4)
// whose tiles fit the size in whole blocks.
struct Fit {
    int cells;
    int block;
};

Fit fitOf(int size) {
    for (int cells = 4; cells >= 2; --cells) {
        if (size % (cells * kTilePixels) == 0) return {cells, size / (cells * kTilePixels)};
    }
    return {4, std::max(1, size / (4 * kTilePixels))};
}

}  // namespace

QImage iconImage(IconKind kind, int size) {
    if (size < 16) throw std::invalid_argument("icon size below 16");
    const Scene& scene = kind == IconKind::Program ? kProgramScene : kMapFileScene;
    Fit fit = fitOf(size);
    while (fit.cells * kTilePixels * fit.block > size) --fit.cells;

    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int side = fit.cells * kTilePixels * fit.block;
    const int origin = (size - side) / 2;
    std::array<std::array<SquareBits, 4>, 4> squares;
    for (std::size_t y = 0; y < 4; ++y) {
        // Every code of the scenes has a tile.
        for (std::size_t x = 0; x < 4; ++x) squares[y][x] = squareOfTile(*tileOfCode(scene[y][x]));
    }
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            const int tx = px / fit.block;
            const int ty = py / fit.block;
            const SquareBits& square = squares[static_cast<std::size_t>(ty / kTilePixels)]
                                              [static_cast<std::size_t>(tx / kTilePixels)];
            // A tile pixel is a 2 x 2 block of its square.
            const bool white = square.isWhite(2 * (tx % kTilePixels), 2 * (ty % kTilePixels));
            image.setPixel(origin + px, origin + py, white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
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
