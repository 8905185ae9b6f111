// SPDX-License-Identifier: MIT
#include "level/checks/map_check.h"

#include "level/grid/material.h"

namespace trellin {
namespace {

// Scans the stored cells once, sorting each into border, player or material handling, and turns
// the resulting findings into text. Cell findings wait in their own list because the player count,
// whose finding goes first, is known only after the last cell.
constexpr std::int32_t kPlayerCode = -6;

std::string cellText(Cell c) { return std::to_string(c.x) + "," + std::to_string(c.y); }

}  // namespace

std::string MapFinding::text() const {
    switch (kind) {
        case Kind::NoPlayer:
            return "no player figure (code -6)";
        case Kind::SeveralPlayers: {
            std::string t = std::to_string(cells.size()) + " player figures (code -6), in cells";
            for (const Cell c : cells) t += " " + cellText(c);
            return t;
        }
        case Kind::UnknownMaterial:
            // at(0) throws on an empty list, so a finding of this kind must carry its cell, as
            // checkMap() ensures.
            return "cell " + cellText(cells.at(0)) + " holds " + std::to_string(value) +
                   ", which is no material of the palette";
        case Kind::OutsideLevelCode:
            return "cell " + cellText(cells.at(0)) + " holds " + std::to_string(value) +
                   ", which the level code leaves out";
    }
    return {};
}

std::vector<MapFinding> checkMap(const MapGrid& grid) {
    std::vector<MapFinding> cellFindings;
    std::vector<Cell> players;
    for (int y = 1; y <= MapGrid::kStored; ++y) {
        for (int x = 1; x <= MapGrid::kStored; ++x) {
            const std::int32_t value = grid.at(x, y);
            // The border test comes first: a -6 at 21,3 is reported as OutsideLevelCode and is not
            // counted as a player.
            if (x == MapGrid::kStored || y == MapGrid::kStored) {
                if (value != 0) {
                    cellFindings.push_back({MapFinding::Kind::OutsideLevelCode, {{x, y}}, value});
                }
            } else if (value == kPlayerCode) {
                // Handled before the palette lookup, so the player code never depends on having a
                // material.
                players.push_back({x, y});
            } else if (materialOfCode(value) == nullptr) {
                cellFindings.push_back({MapFinding::Kind::UnknownMaterial, {{x, y}}, value});
            }
        }
    }

    std::vector<MapFinding> findings;
    if (players.empty()) {
        findings.push_back({MapFinding::Kind::NoPlayer, {}, 0});
    } else if (players.size() > 1) {
        findings.push_back({MapFinding::Kind::SeveralPlayers, players, kPlayerCode});
    }
    findings.insert(findings.end(), cellFindings.begin(), cellFindings.end());
    return findings;
}

}  // namespace trellin
