// SPDX-License-Identifier: MIT
#include "level/compare/field_diff.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

TEST(ChangedRuns, JoinNeighboursOfOneRowWithTheSameChangeOnly) {
    MapGrid a;
    MapGrid b;
    for (int x = 19; x <= 21; ++x) b.set(x, 3, 5);  // across the field's edge: one run
    b.set(1, 4, 5);                                 // row 4 starts a new run
    a.set(5, 6, 5);                                 // 5..7: bricks to ladder, but 6 to rope
    a.set(6, 6, 5);
    a.set(7, 6, 5);
    b.set(5, 6, 2);
    b.set(6, 6, 1);
    b.set(7, 6, 2);
    b.set(8, 6, 2);  // from space, not bricks: a run of its own
    b.set(21, 21, -7);
    b.set(22, 22, 5);  // in no file: not compared

    const std::vector<ChangedRun> expected = {
        {.row = 3, .first = 19, .last = 21, .before = 0, .after = 5},
        {.row = 4, .first = 1, .last = 1, .before = 0, .after = 5},
        {.row = 6, .first = 5, .last = 5, .before = 5, .after = 2},
        {.row = 6, .first = 6, .last = 6, .before = 5, .after = 1},
        {.row = 6, .first = 7, .last = 7, .before = 5, .after = 2},
        {.row = 6, .first = 8, .last = 8, .before = 0, .after = 2},
        {.row = 21, .first = 21, .last = 21, .before = 0, .after = -7},
    };
    EXPECT_EQ(changedRuns(a, b), expected);
    EXPECT_TRUE(changedRuns(b, b).empty());

    EXPECT_EQ(changedRunText(expected[0]), "row 3, columns 19 to 21: space → bricks");
    EXPECT_EQ(changedRunText(expected[6]), "row 21, column 21: space → code -7");
    EXPECT_EQ(changedRunText({.row = 2, .first = 4, .last = 4, .before = -3, .after = -4}),
              "row 2, column 4: rescue ladder → trap");
}

TEST(ChangesPicture, FramesRunsInsideTheFieldOnly) {
    FieldPicture after;
    after.drawCode({1, 1}, 6);
    // Columns 20 and 21 of row 1: the frame stops at the picture's edge, as if the run ended
    // at column 20.
    const ColourImage image =
        changesPicture(after, {{.row = 1, .first = 20, .last = 21, .before = 0, .after = 5},
                               {.row = 21, .first = 1, .last = 3, .before = 0, .after = 5}});
    ASSERT_EQ(image.width, 320);
    ASSERT_EQ(image.height, 320);
    const auto rgb = [&](int x, int y) {
        const std::uint8_t* p = image.bytes.data() + (static_cast<std::size_t>(y) * 320 + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> red{255, 0, 0}, white{255, 255, 255}, black{0, 0, 0};
    EXPECT_EQ(rgb(304, 0), red);
    EXPECT_EQ(rgb(319, 15), red);
    EXPECT_EQ(rgb(318, 13), red);
    EXPECT_EQ(rgb(310, 8), white);
    EXPECT_EQ(rgb(0, 12), black);  // concrete, untouched
    EXPECT_EQ(rgb(0, 319), white);
}

}  // namespace
}  // namespace trellin
