// Opening files that are no map, or that cannot be read: each gives its message or its
// cells, quickly, and never more than it should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "level/level_error.h"
#include "level/map_format.h"
#include "level/map_input.h"
#include "temp_dir.h"
#include "tests/support/child_process.h"

namespace trellin {
namespace {

// A grid with a distinct value in each stored cell, so any cell a read touches shows.
MapGrid numbered() {
    MapGrid g;
    for (int y = 1; y <= 21; ++y) {
        for (int x = 1; x <= 21; ++x) g.set(x, y, 100 * y + x);
    }
    return g;
}

struct Outcome {
    std::string error;  // empty when the read succeeded
    MapGrid grid = numbered();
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

std::string invalid(const std::string& shown) {
    return "'" + shown + "' is not a valid integer value";
}

std::string repeat(const std::string& piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

constexpr std::size_t kTenMegabytes = 10u << 20;

TEST(OpenFaults, FilesThatAreNoMapOrBarelyOne) {
    std::string mapWithLongLine;
    for (int n = 0; n < kMapFileLines; ++n) {
        mapWithLongLine += (n == 30 ? std::string(kTenMegabytes, '9') : "5") + "\r\n";
    }
    MapGrid firstThirty = numbered();
    for (int n = 0; n < 30; ++n) firstThirty.set(n % 21 + 1, n / 21 + 1, 5);
    MapGrid sevenFirst = numbered();
    sevenFirst.set(1, 1, 7);

    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
        MapGrid grid;
        int visits;
    };
    const Case cases[] = {
        {"empty file", "", "", numbered(), kMapFileLines},
        {"NUL bytes", std::string(4096, '\0'), invalid(repeat("\u2400", 4096)), numbered(), 0},
        {"one 10 MB line", std::string(kTenMegabytes, 'x'),
         invalid(std::string(kTenMegabytes, 'x')), numbered(), 0},
        {"10 MB of blanks before a number", std::string(kTenMegabytes, ' ') + "7\r\n", "",
         sevenFirst, kMapFileLines},
        {"a 10 MB 31st line", mapWithLongLine, invalid(std::string(kTenMegabytes, '9')),
         firstThirty, 30},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("case.trq");
        writeBytes(path, c.bytes);
        const Outcome out = openMap(path);
        EXPECT_EQ(out.error.size(), c.error.size());
        EXPECT_TRUE(out.error == c.error) << out.error.substr(0, 80);
        EXPECT_TRUE(out.grid == c.grid);
        EXPECT_EQ(out.visits, c.visits);
    }
}

TEST(OpenFaults, TextPastTheLimitIsRefusedWhole) {
    TempDir dir;
    const std::string path = dir.file("big.trq");
    MapGrid sevenFirst = numbered();
    sevenFirst.set(1, 1, 7);

    // Exactly at the limit the file still reads; one byte more and it is refused untouched.
    writeBytes(path, std::string(kMaxMapBytes - 3, ' ') + "7\r\n");
    Outcome out = openMap(path);
    EXPECT_EQ(out.error, "");
    EXPECT_TRUE(out.grid == sevenFirst);

    writeBytes(path, std::string(kMaxMapBytes - 2, ' ') + "7\r\n");
    out = openMap(path);
    EXPECT_EQ(out.error, "Cannot open file " + path);
    EXPECT_TRUE(out.grid == numbered());
    EXPECT_EQ(out.visits, 0);

    // A sparse gigabyte of NUL bytes, with no line end in it.
    writeBytes(path, "");
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 30), 0);
    out = openMap(path);
    EXPECT_EQ(out.error, "Cannot open file " + path);
    EXPECT_TRUE(out.grid == numbered());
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
        return out.error + (out.grid == numbered() && out.visits == 0 ? "" : " (cells changed)");
    });
    EXPECT_EQ(result, "Cannot open file " + path);
}

}  // namespace
}  // namespace trellin
