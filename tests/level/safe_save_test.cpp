// SPDX-License-Identifier: MIT
#include "level/safe_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "level/level_error.h"
#include "level/save_signals.h"
#include "tests/support/child_process.h"
#include "tests/support/error_of.h"
#include "tests/support/save_cases.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// Callers compare the result with literals such as 0640. If stat fails, the expectation records it
// and the zeroed struct makes the result 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits.
    return st.st_mode & 07777;
}

// Runs `save` in a child process, with the file size limited to `sizeLimit` bytes when it
// is not 0, and as an unprivileged user when `unprivileged`; returns the error it threw.
std::string saveInChild(const std::function<void()>& save, rlim_t sizeLimit, bool unprivileged) {
    // Limits, signal settings and dropped privileges belong to the whole process, so they are
    // applied in a child and the test itself keeps its own.
    return runInChild([&]() -> std::string {
        // The group goes first: once setuid has given up root, setgid would no longer be allowed.
        // A test not started as root is already unprivileged and skips this.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return "could not drop privileges";
        }
        if (sizeLimit != 0) {
            // By default SIGXFSZ kills a process that writes past its limit; ignored, the write
            // fails with an error that the saver can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit lim{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        return errorOf<LevelError>(save);
    });
}

TEST(SaveFileSafely, CreatesAndReplaces) {
    TempDir dir;
    const std::string path = dir.file("map.trq");
    // A fixed mask makes the mode of a new file predictable whatever the caller's environment:
    // 0666 without 022 is 0644.
    const mode_t mask = ::umask(022);
    saveFileSafely(path, "first");
    EXPECT_EQ(readBytes(path), "first");
    EXPECT_EQ(modeOf(path), 0644u);

    // 0640 differs from the 0644 a new file gets, so the later check tells a kept mode from a
    // fresh one.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    saveFileSafely(path, std::string(100'000, 'z'));
    EXPECT_EQ(readBytes(path), std::string(100'000, 'z'));
    EXPECT_EQ(modeOf(path), 0640u);

    saveFileSafely(path, "");
    EXPECT_EQ(readBytes(path), "");
    // Only the saved file may remain after three saves, so a leftover temporary file would show
    // here.
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"map.trq"});
    ::umask(mask);
}

TEST(SaveFileSafely, FollowsASymbolicLink) {
    TempDir dir;
    const std::string real = dir.file("real.trq");
    const std::string link = dir.file("link.trq");
    writeBytes(real, "old");
    fs::create_symlink(real, link);
    saveFileSafely(link, "new");
    // Renaming a new file over the link's own path would turn the link into a plain file and leave
    // the target old.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");
}

TEST(SaveFileSafely, PartWayFailureKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("map.trq");
    // The old file is longer than the 1000-byte limit and the new text is 5000 bytes, so an
    // overwrite in place could not leave these 1323 bytes intact.
    const std::string old(1323, 'o');
    writeBytes(path, old);
    const std::string error =
        saveInChild([&] { saveFileSafely(path, std::string(5000, 'n')); }, 1000, false);
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"map.trq"});

    // A new file that fails part-way leaves nothing behind at all.
    const std::string fresh = dir.file("fresh.trq");
    EXPECT_EQ(saveInChild([&] { saveFileSafely(fresh, std::string(5000, 'n')); }, 1000, false),
              "Stream write error");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"map.trq"});
}

TEST(SaveFileSafely, PathsThatCannotBeCreated) {
    TempDir dir;
    fs::create_directory(dir.path() / "folder.trq");
    // A missing parent, an existing folder and the same folder with a trailing slash must all give
    // the path in the message exactly as passed.
    for (const std::string& path : {dir.file("missing/map.trq"), dir.file("folder.trq"),
                                    dir.file("folder.trq/"), std::string("")}) {
        EXPECT_EQ(saveInChild([&] { saveFileSafely(path, "x"); }, 0, false),
                  "Cannot create file " + path);
    }
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"folder.trq"});
}

TEST(SaveFileSafely, UnwritableFolderAndReadOnlyFile) {
    TempDir dir;
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    const std::string inLocked = (locked / "map.trq").string();
    const std::string readOnly = dir.file("readonly.trq");
    // Both files are written before the modes change, because an ordinary user could not create
    // one in a 0555 folder.
    writeBytes(readOnly, "keep");
    writeBytes(inLocked, "kept");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // The temporary folder starts as 0700, which would stop the unprivileged child at the door.
    // Opened to 0777, it also lets a rename replace readonly.trq, so that refusal has to come from
    // the file's own mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    EXPECT_EQ(saveInChild(
                  [&] {
                      // This path leaves the temporary folder and comes back to the same locked
                      // one; the message must repeat it unsimplified.
                      saveFileSafely(
                          dir.file("../" + dir.path().filename().string() + "/locked/new.trq"),
                          "x");
                  },
                  0, true),
              "Cannot create file " +
                  dir.file("../" + dir.path().filename().string() + "/locked/new.trq"));
    EXPECT_EQ(saveInChild([&] { saveFileSafely(inLocked, "x"); }, 0, true),
              "Cannot create file " + inLocked);
    EXPECT_EQ(saveInChild([&] { saveFileSafely(readOnly, "x"); }, 0, true),
              "Cannot create file " + readOnly);
    EXPECT_EQ(readBytes(readOnly), "keep");
    EXPECT_EQ(readBytes(inLocked), "kept");
    EXPECT_EQ(listing(locked), std::vector<std::string>{"map.trq"});
}

// The shared table, with the programs' own signal set-up in place of the test's: a size
// limit must fail the write, not kill the saver.
TEST(SaveFileSafely, SaveCases) {
    std::string bytes;
    // The letters A to W repeat every 23 bytes, 65 times and then A to E. As 23 is odd, a block
    // displaced by a power of two would not match.
    for (int i = 0; i < 1500; ++i) bytes += static_cast<char>('A' + i % 23);
    save_cases::runAll({bytes, [&](const save_cases::SaveRequest& r) {
                            return runInChild([&]() -> std::string {
                                installSaveSignalHandling();
                                // An error text returned from the set-up keeps a case from passing
                                // as a save that never ran under its conditions.
                                if (r.asNobody && !save_cases::becomeNobody()) {
                                    return "could not become nobody";
                                }
                                const rlimit lim{r.sizeLimit, r.sizeLimit};
                                if (r.sizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &lim) != 0) {
                                    return "could not limit the file size";
                                }
                                // The text of a LevelError is the result of a failed save, and an
                                // empty string means it succeeded.
                                try {
                                    saveFileSafely(r.path, bytes);
                                } catch (const LevelError& e) {
                                    return e.what();
                                }
                                return "";
                            });
                        }});
}

}  // namespace
}  // namespace trellin
