/*
 * Checks three pure text functions against tables of inputs and expected results: the closing full
 * stop and the shortening of error messages, and the program title taken from a path. The strings
 * pass through fromUtf8 because some hold letters outside ASCII.
 */
#include "editor/error_text.h"

#include <gtest/gtest.h>

#include "editor/program_title.h"

namespace trellin {
namespace {

// The last character decides: "!" (33), ")" (41) and "." (46) get no full stop, while "/" (47) and
// letters do. An empty message stays empty.
TEST(ErrorTextTest, AddsAFullStopOnlyAfterACharacterAboveCode46) {
    struct Case {
        const char* message;  // UTF-8
        const char* shown;
    };
    const Case cases[] = {
        {"Stream write error", "Stream write error."},
        {"Done!", "Done!"},
        {"", ""},
        {"a.", "a."},
        {"a-", "a-"},
        {"a,", "a,"},
        {"(a)", "(a)"},
        {"a ", "a "},
        {"a\n", "a\n"},
        {"a/", "a/."},
        {"'7z' is not a valid integer value", "'7z' is not a valid integer value."},
        {"ошибка", "ошибка."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorSentence(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown))
            << c.message;
        EXPECT_EQ(errorBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

// The cut falls in the middle, marked by an ellipsis, so both the opening quote and the reason at
// the end stay readable.
TEST(ErrorTextTest, AHugeMessageIsShownShortenedWithItsStartAndEnd) {
    const QString line(10'000'000, 'x');
    const QString message = "'" + line + "' is not a valid integer value";
    const QString shown = errorBoxText(message);
    EXPECT_LE(shown.size(), kMaxShownErrorChars);
    EXPECT_TRUE(shown.startsWith("'xxxx"));
    EXPECT_TRUE(shown.endsWith("x' is not a valid integer value."));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    // The full stop follows the real message: a long one ending in "!" gets none.
    EXPECT_TRUE(errorBoxText(line + "!").endsWith("x!"));
}

// The first character keeps its case, so "trellin" stays as it is while "TRELLIN" becomes
// "Trellin". Dots in folder names do not count, and a name that starts with a dot gives an empty
// title.
TEST(ProgramTitleTest, FileNameUpToItsFirstDotWithTheRestLowerCased) {
    struct Case {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"/usr/local/bin/Editor.exe", "Editor"},
        {"Editor.exe", "Editor"},
        {"/home/u/MyMap.old.exe", "Mymap"},
        {"/opt/x.y/trellin", "trellin"},
        {"/opt/TRELLIN", "Trellin"},
        {"/opt/ÉDITEUR.bin", "Éditeur"},
        {"/opt/.hidden", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(programTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
    }
}

}  // namespace
}  // namespace trellin
