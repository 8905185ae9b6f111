// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "level/grid/map_grid.h"

namespace trellin {

// Narrow random rooms (six columns, full height) of floors with gaps, ladders, ropes and a
// few of the rest, with one player, at most three boxes and at most `maxBricks` bricks (a
// floor cell a brick `brickPercent` times in a hundred), so that every state of a walk can be
// searched.
inline MapGrid randomRoom(std::mt19937& rng, int maxBricks = 5, int brickPercent = 30) {
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(1, 100)(rng) <= percent;
    };
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    // Half of them low, on a concrete floor, where more of the room is in reach.
    const int height = chance(50) ? 20 : between(4, 9);
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) g.set(x, y, x > 6 || y > height ? 6 : 0);
    }
    int bricks = 0;
    for (int y = 2; y <= height; ++y) {
        if (!chance(35)) continue;
        for (int x = 1; x <= 6; ++x) {
            if (chance(25)) continue;
            g.set(x, y,
                  chance(brickPercent) && bricks < maxBricks ? (++bricks, 5)
                  : chance(85)                               ? 6
                                                             : -4);
        }
    }
    const std::vector<std::int32_t> upright = {2, 2, 2, -3};
    for (int n = between(2, 6); n > 0; --n) {
        const int x = between(1, 6);
        const int top = chance(30) ? 1 : between(1, height);
        const std::int32_t code = upright[static_cast<std::size_t>(between(0, 3))];
        for (int y = top; y <= std::min(height, top + between(1, 12)); ++y) g.set(x, y, code);
    }
    for (int n = between(0, 2); n > 0; --n) {
        const int y = between(1, height);
        for (int x = between(1, 6), end = between(x, 6); x <= end; ++x) g.set(x, y, 1);
    }
    // On a space cell if one turns up soon, else anywhere.
    const auto place = [&](std::int32_t code) {
        for (int tries = 0;; ++tries) {
            const int x = between(1, 6);
            const int y = between(1, height);
            if (g.at(x, y) == 0 || (tries > 50 && g.at(x, y) != -6)) return void(g.set(x, y, code));
        }
    };
    for (int n = between(0, 3); n > 0; --n) place(-2);
    if (chance(30)) place(-5);
    place(-6);
    return g;
}

}  // namespace trellin
