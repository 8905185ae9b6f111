// SPDX-License-Identifier: MIT
// Recovery copies: their file format read back as untrusted input, the folder rule, the
// locks that tell a running editor's copy from an orphan, and the writer's hand-off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>

#include "level/formats/map_format.h"
#include "level/recovery/recovery_copy.h"
#include "level/recovery/recovery_store.h"
#include "level/recovery/recovery_writer.h"
#include "level/text/level_error.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

RecoveryCopy sampleCopy(std::int64_t time = 1'700'000'000'123) {
    MapGrid grid;
    grid.set(3, 4, 5);
    grid.set(21, 21, -2);
    return {formatMap(grid), std::string("code\nwith\0nul \xd0\xaf", 16), "/levels/one\n.trq",
            time};
}

std::set<std::string> filesIn(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(RecoveryCopyFormat, RoundTripsAnyBytes) {
    for (const RecoveryCopy& copy :
         {sampleCopy(), RecoveryCopy{}, RecoveryCopy{"", "\n\n", "", 0},
          RecoveryCopy{formatMap(MapGrid{}), std::string(100'000, 'x'), "a", 1}}) {
        EXPECT_EQ(parseRecoveryCopy(formatRecoveryCopy(copy)), copy);
    }
}

TEST(RecoveryCopyFormat, EveryCutOrChangedByteIsDamageNotACrash) {
    const std::string whole = formatRecoveryCopy(sampleCopy());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_THROW(parseRecoveryCopy(std::string_view(whole).substr(0, size)), LevelError)
            << size;
    }
    // A length field that claims more than the file has, or that is not a number.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"source 16", "source 99999999999999"},
             {"source 16", "source -1"},
             {"source 16", "source x"},
             {"changed 1", "changed -1"},
             // Numbers the writer never writes: a leading zero, a minus zero.
             {"changed 1", "changed 01"},
             {"source 16", "source 016"},
             {"changed 1700000000123", "changed -0"},
             {"Trellin recovery copy 1", "Trellin recovery copy 2"}}) {
        std::string bytes = whole;
        bytes.replace(bytes.find(from), from.size(), to);
        EXPECT_THROW(parseRecoveryCopy(bytes), LevelError) << to;
    }
    EXPECT_THROW(parseRecoveryCopy(whole + "x"), LevelError);
}

TEST(RecoveryCopyFormat, AMapTextThatDoesNotReadIsDamage) {
    RecoveryCopy copy = sampleCopy();
    copy.mapText = "1\r\nbrick\r\n";
    try {
        parseRecoveryCopy(formatRecoveryCopy(copy));
        FAIL() << "no error";
    } catch (const LevelError& error) {
        EXPECT_STREQ(error.what(),
                     "The recovery copy is damaged (map: 'brick' is not a valid integer value)");
    }
}

TEST(RecoveryFolder, StateHomeWhenAbsoluteElseHome) {
    struct Case {
        const char* state;
        const char* home;
        std::string folder;
    };
    for (const Case& c : std::vector<Case>{{"/s", "/h", "/s/trellin/recovery"},
                                           {nullptr, "/h", "/h/.local/state/trellin/recovery"},
                                           {"", "/h", "/h/.local/state/trellin/recovery"},
                                           {"relative/s", "/h", "/h/.local/state/trellin/recovery"},
                                           {nullptr, "relative", ""},
                                           {nullptr, nullptr, ""}}) {
        EXPECT_EQ(recoveryFolder(c.state, c.home), c.folder)
            << (c.state ? c.state : "(null)") << " " << (c.home ? c.home : "(null)");
    }
}

TEST(RecoveryStore, ARunningEditorsCopyIsNeverAnOrphanAcrossWrites) {
    TempDir dir;
    const std::string folder = dir.file("made/by/write");
    auto own = std::make_unique<OwnRecoveryCopy>(folder);
    EXPECT_EQ(own->copyPath(), "");
    for (int i = 0; i < 3; ++i) {
        own->write(sampleCopy(i));
        // Each write renames a new file over the copy; the lock must survive that.
        EXPECT_FALSE(claimNewestOrphan(folder).newest) << i;
    }
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    const std::string path = own->copyPath();
    own.reset();  // as a crash would: the copy stays, the lock goes
    OrphanSearch found = claimNewestOrphan(folder);
    ASSERT_TRUE(found.newest);
    EXPECT_EQ(found.newest->copy, sampleCopy(2));
    EXPECT_EQ(found.newest->copyPath(), path);
    // Claimed by one starting editor, it is not offered to another meanwhile.
    EXPECT_FALSE(claimNewestOrphan(folder).newest);
    found.newest.reset();  // Later
    EXPECT_TRUE(claimNewestOrphan(folder).newest);
}

TEST(RecoveryStore, NewestByTheCopysOwnTimeNotTheFileTime) {
    TempDir dir;
    const std::string folder = dir.path().string();
    std::vector<std::string> paths;
    for (const std::int64_t time : {300, 100, 200}) {
        OwnRecoveryCopy own(folder);
        own.write(sampleCopy(time));
        paths.push_back(own.copyPath());
    }
    // The file times say the opposite of the copies' own.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const utimbuf times{static_cast<time_t>(1000 - 100 * i),
                            static_cast<time_t>(1000 - 100 * i)};
        ASSERT_EQ(::utime(paths[i].c_str(), &times), 0);
    }
    OrphanSearch found = claimNewestOrphan(folder);
    ASSERT_TRUE(found.newest);
    EXPECT_EQ(found.newest->copy.changedAt, 300);
    discardCopy(std::move(*found.newest));
    found = claimNewestOrphan(folder);
    ASSERT_TRUE(found.newest);
    EXPECT_EQ(found.newest->copy.changedAt, 200);
    EXPECT_EQ(filesIn(dir).size(), 4u);  // two copies, two lock files
}

TEST(RecoveryStore, DamagedCopiesAreToldOnceAndSetAsideStaleLocksGo) {
    TempDir dir;
    const std::string folder = dir.path().string();
    writeBytes(dir.file("aaaa.copy"), "Trellin recovery copy 1\nchanged 5\nsource 9\n");
    writeBytes(dir.file("aaaa.lock"), "");
    writeBytes(dir.file("bbbb.copy"), formatRecoveryCopy(sampleCopy(7)));  // no lock file
    writeBytes(dir.file("cccc.lock"), "");                                 // no copy
    OrphanSearch found = claimNewestOrphan(folder);
    ASSERT_EQ(found.damaged.size(), 1u);
    EXPECT_EQ(found.damaged[0],
              "The recovery copy is damaged (source): kept as " + dir.file("aaaa.damaged"));
    ASSERT_TRUE(found.newest);
    EXPECT_EQ(found.newest->copy, sampleCopy(7));
    found.newest.reset();
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"aaaa.damaged", "bbbb.copy", "bbbb.lock"}));
    EXPECT_TRUE(claimNewestOrphan(folder).damaged.empty());
}

TEST(RecoveryStore, AnythingButAFileIsToldOnceAsDamagedWithoutWaiting) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string copy = formatRecoveryCopy(sampleCopy());
    writeBytes(dir.file("elsewhere"), copy);
    ASSERT_EQ(::mkfifo(dir.file("aaaa.copy").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("bbbb.copy"));
    std::filesystem::create_symlink(dir.file("elsewhere"), dir.file("cccc.copy"));
    auto search = std::async(std::launch::async, [&] { return claimNewestOrphan(folder); });
    if (search.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the search waits for a writer of the FIFO";
        // Lets the waiting open() return, so that the test can end.
        ::close(::open(dir.file("aaaa.copy").c_str(), O_WRONLY | O_NONBLOCK));
    }
    const OrphanSearch found = search.get();
    EXPECT_FALSE(found.newest);
    EXPECT_EQ(found.damaged,
              (std::vector<std::string>{
                  "The recovery copy is damaged (not a file): kept as " + dir.file("aaaa.damaged"),
                  "The recovery copy is damaged (not a file): kept as " + dir.file("bbbb.damaged"),
                  "The recovery copy is damaged (not a file): kept as " + dir.file("cccc.damaged"),
              }));
    EXPECT_EQ(filesIn(dir),
              (std::set<std::string>{"aaaa.damaged", "bbbb.damaged", "cccc.damaged", "elsewhere"}));
    EXPECT_EQ(readBytes(dir.file("elsewhere")), copy);
    const OrphanSearch again = claimNewestOrphan(folder);
    EXPECT_TRUE(again.damaged.empty());
    EXPECT_FALSE(again.newest);
}

TEST(RecoveryStore, ACopyWhoseLockCannotBeTakenIsToldAndKept) {
    TempDir dir;
    const std::string folder = dir.path().string();
    const std::string copy = formatRecoveryCopy(sampleCopy());
    writeBytes(dir.file("aaaa.copy"), copy);
    std::filesystem::create_directory(dir.file("aaaa.lock"));
    std::filesystem::create_directory(dir.file("bbbb.lock"));  // no copy: nothing to tell
    OwnRecoveryCopy running(folder);                           // held by a running editor: not told
    running.write(sampleCopy(9));
    for (int start = 0; start < 2; ++start) {
        const OrphanSearch found = claimNewestOrphan(folder);
        EXPECT_FALSE(found.newest);
        EXPECT_TRUE(found.damaged.empty());
        EXPECT_EQ(
            found.unclaimable,
            std::vector<std::string>{"The recovery copy " + dir.file("aaaa.copy") +
                                     " cannot be offered: its lock file " + dir.file("aaaa.lock") +
                                     " cannot be opened (Is a directory)"})
            << start;
        EXPECT_EQ(readBytes(dir.file("aaaa.copy")), copy);
    }
}

TEST(RecoveryStore, ACopyInAReadOnlyFolderIsToldAndKept) {
    TempDir dir;
    const std::string folder = dir.file("recovery");
    const std::string copyPath = folder + "/aaaa.copy";
    std::filesystem::create_directory(folder);
    const std::string copy = formatRecoveryCopy(sampleCopy());
    writeBytes(copyPath, copy);  // left without its lock file
    // Root writes anywhere: the search runs as an unprivileged user who owns the copy.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(copyPath.c_str(), 65534, 65534), 0);
    }
    const std::string told = runInChild([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return "could not drop privileges";
        }
        const OrphanSearch found = claimNewestOrphan(folder);
        if (found.newest || !found.damaged.empty()) return "offered or damaged";
        std::string text;
        for (const std::string& message : found.unclaimable) text += message + "\n";
        return text;
    });
    EXPECT_EQ(told, "The recovery copy " + copyPath + " cannot be offered: its lock file " +
                        folder + "/aaaa.lock cannot be opened (Permission denied)\n");
    EXPECT_EQ(readBytes(copyPath), copy);
    ::chmod(folder.c_str(), 0700);
}

TEST(RecoveryStore, LeftoverTemporaryFilesGoAtTheSearchLockedOnesStay) {
    TempDir dir;
    const std::string folder = dir.path().string();
    writeBytes(dir.file(".trellin-AbC123"), "cut write");
    writeBytes(dir.file(".trellin-LoCk01"), "being written");
    const UniqueFd writer(::open(dir.file(".trellin-LoCk01").c_str(), O_RDONLY));
    ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
    claimNewestOrphan(folder);
    EXPECT_EQ(filesIn(dir), std::set<std::string>{".trellin-LoCk01"});
}

TEST(RecoveryStore, RemoveCloseAndAdopt) {
    TempDir dir;
    const std::string folder = dir.path().string();
    {
        OwnRecoveryCopy own(folder);
        own.write(sampleCopy());
        own.remove();  // nothing unsaved: no copy, the lock stays
        EXPECT_EQ(filesIn(dir).size(), 1u);
        own.write(sampleCopy());
        own.close();  // a normal close
        EXPECT_TRUE(filesIn(dir).empty());
    }
    {
        OwnRecoveryCopy crashed(folder);
        crashed.write(sampleCopy(1));
    }
    OrphanSearch found = claimNewestOrphan(folder);
    ASSERT_TRUE(found.newest);
    const std::string orphanPath = found.newest->copyPath();
    OwnRecoveryCopy own(folder);
    own.write(sampleCopy(2));
    own.adopt(std::move(*found.newest));
    EXPECT_EQ(own.copyPath(), orphanPath);
    own.write(sampleCopy(3));
    EXPECT_EQ(parseRecoveryCopy(readBytes(orphanPath)), sampleCopy(3));
    EXPECT_EQ(filesIn(dir).size(), 2u);  // the adopted copy and its lock only
    EXPECT_FALSE(claimNewestOrphan(folder).newest);
}

TEST(RecoveryStore, AFolderThatCannotBeMadeIsAnErrorWithItsReason) {
    TempDir dir;
    writeBytes(dir.file("file"), "");
    OwnRecoveryCopy own(dir.file("file") + "/recovery");
    try {
        own.write(sampleCopy());
        FAIL() << "no error";
    } catch (const LevelError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create folder " + dir.file("file") + " (Not a directory)");
    }
    EXPECT_FALSE(claimNewestOrphan(dir.file("file") + "/recovery").newest);
}

// Handed the cells, the writer makes their map text itself; the latest hand-off still wins,
// whichever form it takes.
TEST(RecoveryWriter, CellsHandedBecomeTheCopysMapText) {
    TempDir dir;
    MapGrid grid;
    grid.set(1, 1, 5);
    grid.set(21, 21, -3);
    RecoveryCopy rest = sampleCopy(7);
    rest.mapText = "not this";
    RecoveryCopy expected = rest;
    expected.mapText = formatMap(grid);
    RecoveryWriter writer(dir.path().string(), {});
    writer.hand(sampleCopy(1));
    writer.hand(grid, rest);
    writer.waitIdle();
    EXPECT_EQ(parseRecoveryCopy(readBytes(writer.copyPath())), expected);
    writer.hand(grid, rest);
    writer.hand(sampleCopy(2));
    writer.waitIdle();
    EXPECT_EQ(parseRecoveryCopy(readBytes(writer.copyPath())), sampleCopy(2));
}

TEST(RecoveryWriter, TheLatestHandedCopyWinsAndFailuresAreTold) {
    TempDir dir;
    std::vector<std::string> failures;
    {
        RecoveryWriter writer(dir.path().string(),
                              [&](const std::string& m) { failures.push_back(m); });
        for (int i = 0; i < 200; ++i) writer.hand(sampleCopy(i));
        writer.waitIdle();
        EXPECT_EQ(parseRecoveryCopy(readBytes(writer.copyPath())), sampleCopy(199));
        writer.handRemoval();
        writer.waitIdle();
        EXPECT_EQ(filesIn(dir).size(), 1u);  // the lock only
        writer.hand(sampleCopy(5));
    }
    // Handed work is finished before the writer goes, and the copy stays.
    OrphanSearch found = claimNewestOrphan(dir.path().string());
    ASSERT_TRUE(found.newest);
    EXPECT_EQ(found.newest->copy, sampleCopy(5));
    EXPECT_TRUE(failures.empty());

    writeBytes(dir.file("file"), "");
    {
        RecoveryWriter writer(dir.file("file"),
                              [&](const std::string& m) { failures.push_back(m); });
        writer.hand(sampleCopy());
        writer.waitIdle();
        writer.hand(sampleCopy());  // tried again
    }
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "Cannot create folder " + dir.file("file") + " (Not a directory)");
}

}  // namespace
}  // namespace trellin
