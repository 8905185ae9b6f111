// SPDX-License-Identifier: MIT
// Opening files that are no map, or that cannot be read: each gives its message or its
// cells, quickly, and never more than it should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "level/files/map_input.h"
#include "level/formats/map_format.h"
#include "level/text/level_error.h"
#include "tests/support/bad_map_files.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_grids.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

struct Outcome {
    std::string error;  // empty when the read succeeded
    MapGrid grid = numberedGrid();
    int visits = 0;
};

Outcome openMap(const std::string& path) {
    Outcome out;
    try {
        parseMap(readMapText(path), out.grid, [&](int, int) { ++out.visits; });
    } catch (const LevelError& e) {
        out.error = e.what();
    }
    return out;
}

TEST(OpenFaults, FilesThatAreNoMapOrBarelyOne) {
    for (const BadMapFile& c : badMapFiles()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        const Outcome out = openMap(path);
        const std::string error = c.error(path);
        EXPECT_EQ(out.error.size(), error.size());
        EXPECT_TRUE(out.error == error) << out.error.substr(0, 80);
        MapGrid grid = numberedGrid();
        c.read(grid);
        EXPECT_TRUE(out.grid == grid);
        EXPECT_EQ(out.visits, c.visits);
        if (c.mapText) {
            // The reader stops at the 441st CR.
            EXPECT_TRUE(readMapText(path) + "\n" == *c.mapText);
        }
    }
}

TEST(OpenFaults, TextPastTheLimitIsRefusedWhole) {
    TempDir dir;
    const std::string path = dir.file("big.trq");
    MapGrid sevenFirst = numberedGrid();
    sevenFirst.set(1, 1, 7);

    // Exactly at the limit the file still reads; one byte more and it is refused untouched.
    writeBytes(path, std::string(kMaxMapBytes - 3, ' ') + "7\r\n");
    Outcome out = openMap(path);
    EXPECT_EQ(out.error, "");
    EXPECT_TRUE(out.grid == sevenFirst);

    writeBytes(path, std::string(kMaxMapBytes - 2, ' ') + "7\r\n");
    out = openMap(path);
    EXPECT_EQ(out.error, "Cannot open file " + path);
    EXPECT_TRUE(out.grid == numberedGrid());
    EXPECT_EQ(out.visits, 0);
}

TEST(OpenFaults, UnreadableFileForAnUnprivilegedUser) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir.file("secret.trq");
    writeBytes(path, formatMap(MapGrid{}));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);

    const std::string result = runInChild([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return "(could not drop privileges)";
        }
        const Outcome out = openMap(path);
        return out.error +
               (out.grid == numberedGrid() && out.visits == 0 ? "" : " (cells changed)");
    });
    EXPECT_EQ(result, "Cannot open file " + path);
}

}  // namespace
}  // namespace trellin
