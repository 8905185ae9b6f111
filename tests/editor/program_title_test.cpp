// SPDX-License-Identifier: MIT
#include "editor/window/program_title.h"

#include <gtest/gtest.h>

namespace trellin {
namespace {

// Checks programTitle on whole paths: dots in folder names don't count, and the first letter keeps
// its case, so TRELLIN gives Trellin while trellin stays as it is. A name that begins with a dot
// gives an empty title.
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
