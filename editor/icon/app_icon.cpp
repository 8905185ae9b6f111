// SPDX-License-Identifier: MIT
#include "editor/icon/app_icon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "level/grid/material.h"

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

// Every pixel within `reach` (square distance) of an inked one: rows, then columns, each a
// sliding count, so that large icons cost no more per pixel than small ones.
std::vector<bool> nearInk(const std::vector<Ink>& ink, int size, int reach) {
    const auto at = [size](int x, int y) { return static_cast<std::size_t>(y * size + x); };
    const auto spread = [size, reach](const auto& set, const auto& index) {
        std::vector<bool> out(static_cast<std::size_t>(size * size));
        for (int line = 0; line < size; ++line) {
            int count = 0;  // set pixels in [i - reach, i + reach]
            for (int i = 0; i < reach && i < size; ++i) count += set(index(i, line));
            for (int i = 0; i < size; ++i) {
                if (i + reach < size) count += set(index(i + reach, line));
                if (i - reach - 1 >= 0) count -= set(index(i - reach - 1, line));
                out[index(i, line)] = count > 0;
            }
        }
        return out;
    };
    const std::vector<bool> rows = spread([&](std::size_t i) { return ink[i] != kClear ? 1 : 0; },
                                          [&](int i, int line) { return at(i, line); });
    return spread([&](std::size_t i) { return rows[i] ? 1 : 0; },
                  [&](int i, int line) { return at(line, i); });
}

// The square of the distance from (x, y) to the nearest inked pixel, looking `reach` far.
int inkDistanceSquared(const std::vector<Ink>& ink, int size, int x, int y, int reach) {
    int best = (reach + 1) * (reach + 1) * 2;
    for (int ny = std::max(0, y - reach); ny <= std::min(size - 1, y + reach); ++ny) {
        for (int nx = std::max(0, x - reach); nx <= std::min(size - 1, x + reach); ++nx) {
            if (ink[static_cast<std::size_t>(ny * size + nx)] == kClear) continue;
            best = std::min(best, (nx - x) * (nx - x) + (ny - y) * (ny - y));
        }
    }
    return best;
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

    std::array<std::array<SquareBits, 4>, 4> squares;
    for (std::size_t y = 0; y < 4; ++y) {
        // Every code of the scenes has a tile.
        for (std::size_t x = 0; x < 4; ++x) squares[y][x] = squareOfTile(*tileOfCode(scene[y][x]));
    }
    std::vector<Ink> ink(static_cast<std::size_t>(size * size), kClear);
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            const int tx = px / block;
            const int ty = py / block;
            const auto row = static_cast<std::size_t>(ty / kTilePixels);
            const auto column = static_cast<std::size_t>(tx / kTilePixels);
            if (scene[row][column] == 0) continue;
            // A tile pixel is a 2 x 2 block of its square.
            const bool white =
                squares[row][column].isWhite(2 * (tx % kTilePixels), 2 * (ty % kTilePixels));
            ink[static_cast<std::size_t>((origin + py) * size + origin + px)] =
                white ? kWhite : kBlack;
        }
    }
    // Round outlines: the corners of the square stay clear.
    const int reach = 2 * ring;
    const std::vector<bool> near = nearInk(ink, size, reach);
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Ink here = ink[static_cast<std::size_t>(y * size + x)];
            QRgb colour = here == kWhite ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            if (here == kClear) {
                const int d2 = near[static_cast<std::size_t>(y * size + x)]
                                   ? inkDistanceSquared(ink, size, x, y, reach)
                                   : reach * reach + 1;
                colour = d2 <= ring * ring     ? qRgb(0, 0, 0)
                         : d2 <= reach * reach ? qRgb(255, 255, 255)
                                               : qRgba(0, 0, 0, 0);
            }
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

}  // namespace trellin
