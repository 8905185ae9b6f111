// SPDX-License-Identifier: MIT
#include "level/formats/code_text_check.h"

#include <gtest/gtest.h>

#include "level/formats/level_code.h"

namespace trellin {
namespace {

// Bricks along row 1, concrete at (3, 5), space elsewhere.
MapGrid field() {
    MapGrid grid;
    for (int x = 1; x <= MapGrid::kField; ++x) grid.set(x, 1, 5);
    grid.set(3, 5, 6);
    return grid;
}

// Blanks and a line break around the code are accepted, and a box with nothing but blanks counts
// as having nothing to check.
TEST(CodeTextCheck, TheFieldsOwnCodeAndABlankBoxGiveNoFinding) {
    const std::string code = levelCode(field());
    for (const std::string& text : {code, "  " + code + "\r\n", std::string(), std::string(" \n")})
        EXPECT_EQ(codeTextFinding(text, field()), std::nullopt) << text;
}

TEST(CodeTextCheck, SaysTheFirstThingThatKeepsTheTextFromBeingTheFieldsCode) {
    const std::string code = levelCode(field());  // "25,20,20,20,20,..."
    struct Case {
        std::string text;
        const char* finding;
    };
    // The prefix "25,20," is six characters long, so substr(6) continues the real code right after
    // it, and the inserted mistake starts at column 7. Columns count from 1.
    const std::vector<Case> cases = {
        // A key pressed by habit in the box.
        {"25,20,f20," + code.substr(6),
         "the code box is not a level code: 'f20' at column 7 is not a number"},
        {"25,20,,20," + code.substr(6),
         "the code box is not a level code: '' at column 7 is not a number"},
        {"25,20 ,20,", "the code box is not a level code: '20 ' at column 4 is not a number"},
        {"25,-,", "the code box is not a level code: '-' at column 4 is not a number"},
        {"25,20,", "the code box is not a level code: The level code ends after cell 20 of 400"},
        {"9," + code,
         "the code box is not a level code: '9' at column 1 is neither a material "
         "code nor a run marker"},
        {levelCode(MapGrid()),
         "the code box holds another level than the field: they differ first at column 1, row 1"},
    };
    // Each text has to match its whole message, so both the kind of mistake and its place are
    // checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(codeTextFinding(c.text, field()), std::optional<std::string>(c.finding));
    }
    // Moving the concrete one cell to the right makes two cells differ, (3, 5) and (4, 5). The
    // finding names the one that comes first along the row.
    MapGrid moved = field();
    moved.set(3, 5, 0);
    moved.set(4, 5, 6);
    EXPECT_EQ(codeTextFinding(levelCode(moved), field()),
              "the code box holds another level than the field: they differ first at column 3, "
              "row 5");
}

TEST(CodeTextCheck, AFieldWithAValueNoMaterialHasIsComparedAsText) {
    MapGrid grid = field();
    // The decoder rejects 7 as a material code, so this field's own code cannot be decoded and
    // compared cell by cell. Equal text must still give no finding, and a code that does decode
    // must still lead to the differing cell, here 0 against 7 at (2, 2).
    grid.set(2, 2, 7);
    EXPECT_EQ(codeTextFinding(levelCode(grid), grid), std::nullopt);
    EXPECT_EQ(codeTextFinding(levelCode(field()), grid),
              "the code box holds another level than the field: they differ first at column 2, "
              "row 2");
}

}  // namespace
}  // namespace trellin
