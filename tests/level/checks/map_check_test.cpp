// SPDX-License-Identifier: MIT
#include "level/checks/map_check.h"

#include <gtest/gtest.h>

#include "level/grid/material.h"

namespace trellin {
namespace {

using Kind = MapFinding::Kind;

// Builds small grids by hand and holds what checkMap() finds in them against the expected kinds,
// cells, values and texts. withPlayer() gives the base, one player figure in cell 3,4, so that a
// test about other cells gets no finding about players. An empty list means a map with nothing to
// report.
MapGrid withPlayer() {
    MapGrid g;
    g.set(3, 4, -6);
    return g;
}

TEST(MapCheck, AMapOfPaletteMaterialsAndOnePlayerHasNoFinding) {
    MapGrid g = withPlayer();
    for (int x = 1; x <= 20; ++x) g.set(x, 20, 6);
    g.set(5, 5, -5);  // the other figure is a material like any other
    g.set(22, 1, 9);  // column 22 is in no map file
    EXPECT_TRUE(checkMap(g).empty());
}

TEST(MapCheck, PlayerFigures) {
    EXPECT_EQ(checkMap(MapGrid{}), (std::vector<MapFinding>{{Kind::NoPlayer, {}, 0}}));

    // A figure in the border is not in the level: it does not count.
    MapGrid g;
    g.set(21, 1, -6);
    auto findings = checkMap(g);
    // One figure, two findings: the level has no player, and border cell 21,1 holds something the
    // level code leaves out.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].kind, Kind::NoPlayer);
    EXPECT_EQ(findings[0].text(), "no player figure (code -6)");

    g = withPlayer();
    g.set(20, 20, -6);
    g.set(1, 7, -6);
    findings = checkMap(g);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::SeveralPlayers);
    // Sorted by row, then column, not in the order they were set: rows 4, 7 and 20.
    EXPECT_EQ(findings[0].cells, (std::vector<Cell>{{3, 4}, {1, 7}, {20, 20}}));
    EXPECT_EQ(findings[0].text(), "3 player figures (code -6), in cells 3,4 1,7 20,20");
}

TEST(MapCheck, CellsOutsideThePaletteAndTheBorderInMapFileOrder) {
    MapGrid g = withPlayer();
    g.set(21, 3, 5);
    g.set(2, 21, -6);
    g.set(21, 21, -2147483647 - 1);
    g.set(7, 2, 7);
    g.set(1, 3, -1);
    g.set(20, 1, 3);
    // The field's unknown materials come first, then the border cells, each group row by row. A
    // border cell is named for its place, even when it holds the player's code as 2,21 does.
    const std::vector<std::string> expected = {
        "cell 20,1 holds 3, which is no material of the palette",
        "cell 7,2 holds 7, which is no material of the palette",
        "cell 1,3 holds -1, which is no material of the palette",
        "cell 21,3 holds 5, which the level code leaves out",
        "cell 2,21 holds -6, which the level code leaves out",
        "cell 21,21 holds -2147483648, which the level code leaves out",
    };
    std::vector<std::string> texts;
    for (const MapFinding& f : checkMap(g)) texts.push_back(f.text());
    EXPECT_EQ(texts, expected);

    const auto findings = checkMap(g);
    EXPECT_EQ(findings[0], (MapFinding{Kind::UnknownMaterial, {{20, 1}}, 3}));
    EXPECT_EQ(findings[3], (MapFinding{Kind::OutsideLevelCode, {{21, 3}}, 5}));
}

TEST(MapCheck, EveryPaletteCodeButThePlayerIsAMaterial) {
    for (const Material& m : materials()) {
        MapGrid g = withPlayer();
        g.set(10, 10, m.code);
        const auto findings = checkMap(g);
        // Cell 3,4 already holds the player, so this code makes a second one.
        if (m.code == -6) {
            ASSERT_EQ(findings.size(), 1u);
            EXPECT_EQ(findings[0].kind, Kind::SeveralPlayers);
        } else {
            EXPECT_TRUE(findings.empty()) << m.code;
        }
    }
}

}  // namespace
}  // namespace trellin
