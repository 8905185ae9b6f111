// SPDX-License-Identifier: MIT
// Saving onto a disk that fills up: the old map stays byte for byte, no temporary file is
// left, and the message says what failed. Complements the size-limit and permission cases
// of the level tests with a real full filesystem.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "level/files/safe_save.h"
#include "level/formats/map_format.h"
#include "level/recovery/recovery_store.h"
#include "level/text/level_error.h"
#include "tests/support/child_process.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// A map whose file takes two 4 KiB pages: every cell a ten-digit negative number.
MapGrid wideMap() {
    MapGrid g;
    for (int y = 1; y <= 21; ++y) {
        for (int x = 1; x <= 21; ++x) g.set(x, y, -2'000'000'000 + 100 * y + x);
    }
    return g;
}

// The folder's names, each followed by a space.
std::string listingText(const fs::path& dir) {
    std::string out;
    for (const std::string& n : listing(dir)) out += n + " ";
    return out;
}

TEST(SaveFaults, FullFilesystemKeepsTheOldMap) {
    ASSERT_GT(formatMap(wideMap()).size(), 4096u);

    struct Case {
        const char* mountOptions;
        bool newMapFirst;   // fill the disk with the old file
        const char* error;  // "" stands for "Cannot create file <path>"
    };
    const Case cases[] = {
        {"size=8k", false, "Stream write error"},  // room for one page of the new file
        {"size=4k", false, "Stream write error"},  // no room for any of it
        {"size=64k,nr_inodes=2", true, ""},        // no inode left for the temporary file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mountOptions);
        TempDir dir;
        const std::string path = dir.file("map.trq");
        const std::string result = runInChild([&]() -> std::string {
            // A private mount namespace keeps the small filesystem invisible to everyone else.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, c.mountOptions) != 0) {
                return std::string("skip: cannot mount a small filesystem: ") +
                       std::strerror(errno);
            }
            const MapGrid old = c.newMapFirst ? wideMap() : MapGrid{};
            saveFileSafely(path, formatMap(old));
            const std::string before = readBytes(path);
            const std::string error = errorOf<LevelError>(
                [&] { saveFileSafely(path, formatMap(c.newMapFirst ? MapGrid{} : wideMap())); });
            return error + "|" + (readBytes(path) == before ? "kept" : "changed") + "|" +
                   listingText(dir.path());
        });
        if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
        const std::string error = *c.error ? c.error : "Cannot create file " + path;
        EXPECT_EQ(result, error + "|kept|map.trq ");
    }
}

// A recovery copy on a disk that fills up: copies that fit the file's slots go on being
// written in place, needing no new room; one that outgrows them fails with its reason, and
// the file keeps the last copy; the next one that fits is written again.
TEST(RecoveryFaults, AFullDiskKeepsTakingCopiesThatFitTheirSlots) {
    TempDir dir;
    const std::string result = runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            return std::string("skip: cannot mount a small filesystem: ") + std::strerror(errno);
        }
        const auto copy = [](std::int64_t time, std::size_t codeBytes) {
            return RecoveryCopy{formatMap(MapGrid{}), std::string(codeBytes, 'c'), "", time};
        };
        const auto changedAt = [&](const std::string& path) {
            return std::to_string(parseRecoveryCopyFile(readBytes(path)).copy.changedAt);
        };
        OwnRecoveryCopy own(dir.path().string());
        own.write(copy(1, 100));
        {
            std::ofstream filler(dir.file("filler"), std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), block.size())) {
            }
        }
        std::string told;
        for (const auto& [time, codeBytes] :
             std::vector<std::pair<int, std::size_t>>{{2, 100}, {3, 100'000}, {4, 200}}) {
            const std::string error =
                errorOf<LevelError>([&] { own.write(copy(time, codeBytes)); });
            told += error + "|" + changedAt(own.copyPath()) + "|";
        }
        // The copy's and the lock's names are random: their kinds are told.
        std::set<std::string> names;
        for (const std::string& name : listing(dir.path())) {
            names.insert(name.ends_with(".copy")   ? "copy"
                         : name.ends_with(".lock") ? "lock"
                                                   : name);
        }
        for (const std::string& name : names) told += name + " ";
        return told;
    });
    if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
    EXPECT_EQ(result, "(no error)|2|Stream write error|2|(no error)|4|copy filler lock ");
}

}  // namespace
}  // namespace trellin
