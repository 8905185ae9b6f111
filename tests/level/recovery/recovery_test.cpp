// SPDX-License-Identifier: MIT
// Recovery copies: their file format read back as untrusted input, the folder rule, the
// locks that tell a running editor's copy from an orphan, and the writer's hand-off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <set>
#include <thread>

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
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(orphanPath)).copy, sampleCopy(3));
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

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The copy a slot file's bytes give, or the reason they give none.
std::string copyOrError(const std::string& bytes) {
    try {
        const RecoveryCopy copy = parseRecoveryCopyFile(bytes).copy;
        return "changed " + std::to_string(copy.changedAt);
    } catch (const LevelError& error) {
        return error.what();
    }
}

// A slot write cut after any byte (a kill inside pwrite), or with only some of its 512-byte
// sectors on the disk (a power cut before fdatasync ends), leaves the last whole copy.
TEST(RecoverySlots, AWriteCutOrTornAnywhereLeavesTheLastWholeCopy) {
    // Copies that differ in most of their bytes, so that few cuts leave a whole slot.
    const auto copyNumber = [](std::int64_t n) {
        RecoveryCopy copy = sampleCopy(n);
        copy.codeText.assign(1000, static_cast<char>('a' + n));
        return copy;
    };
    TempDir dir;
    OwnRecoveryCopy own(dir.path().string());
    own.write(copyNumber(1));  // a new file: the first slot
    own.write(copyNumber(2));  // the second slot, in place
    const std::string before = readBytes(own.copyPath());
    const std::size_t slotSize = before.size() / 2;
    // The next write goes into the first slot.
    const std::string next = formatRecoverySlot(copyNumber(3), 3);
    ASSERT_LE(next.size(), slotSize);
    // Whole exactly when every byte of the new slot is there, the old ones that match too.
    const auto expected = [&](const std::string& bytes) {
        return bytes.compare(0, next.size(), next) == 0 ? "changed 3" : "changed 2";
    };
    for (std::size_t cut = 0; cut < next.size(); ++cut) {
        std::string bytes = before;
        bytes.replace(0, cut, next, 0, cut);
        ASSERT_EQ(copyOrError(bytes), expected(bytes)) << "cut after " << cut;
        if (cut < next.size() - 1) {
            ASSERT_EQ(expected(bytes), "changed 2") << cut;
        }
    }
    const std::size_t sectors = (next.size() + 511) / 512;
    ASSERT_LE(sectors, 12u);
    for (unsigned written = 0; written < (1u << sectors); ++written) {
        std::string bytes = before;
        for (std::size_t s = 0; s < sectors; ++s) {
            const std::size_t size = std::min<std::size_t>(512, next.size() - s * 512);
            if (written >> s & 1) bytes.replace(s * 512, size, next, s * 512, size);
        }
        ASSERT_EQ(copyOrError(bytes), expected(bytes)) << "sectors " << written;
    }
    own.write(copyNumber(3));
    const std::string after = readBytes(own.copyPath());
    EXPECT_EQ(after.substr(0, next.size()), next);
    EXPECT_EQ(after.substr(slotSize), before.substr(slotSize));
    EXPECT_EQ(copyOrError(after), "changed 3");
}

// Both slots torn, or a file of neither form: damaged, whatever the slots' headers claim.
TEST(RecoverySlots, NoWholeSlotIsDamage) {
    const std::string slot = formatRecoverySlot(sampleCopy(4), 9);
    const std::size_t slotSize = recoverySlotSizeFor(slot.size());
    std::string whole(2 * slotSize, '\0');
    whole.replace(0, slot.size(), slot);
    whole.replace(slotSize, slot.size(), slot);
    ASSERT_EQ(copyOrError(whole), "changed 4");
    std::string torn = whole;
    torn[slot.size() - 2] ^= 1;
    torn[slotSize + 100] ^= 1;
    std::string wrongLength = whole;
    wrongLength[32] = 1;             // the first slot's length, low byte
    wrongLength[slotSize + 39] = 1;  // the second's, high byte
    for (const auto& [bytes, error] : std::vector<std::pair<std::string, std::string>>{
             {torn, "The recovery copy is damaged (no whole slot)"},
             {wrongLength, "The recovery copy is damaged (no whole slot)"},
             {whole + "x", "The recovery copy is damaged (not a recovery copy)"},
             {std::string(95, 'x'), "The recovery copy is damaged (not a recovery copy)"},
             {std::string(), "The recovery copy is damaged (not a recovery copy)"}}) {
        EXPECT_EQ(copyOrError(bytes), error);
    }
    // A slot whose checksum holds but whose map does not read says so; the other slot, whole
    // and older, is taken when there is one.
    RecoveryCopy badMap = sampleCopy(5);
    badMap.mapText = "brick\r\n";
    const std::string bad = formatRecoverySlot(badMap, 10);
    std::string newestBad = whole;
    newestBad.replace(slotSize, bad.size(), bad);
    EXPECT_EQ(copyOrError(newestBad), "changed 4");
    newestBad.replace(0, slotSize, slotSize, '\0');
    EXPECT_EQ(copyOrError(newestBad),
              "The recovery copy is damaged (map: 'brick' is not a valid integer value)");
}

TEST(RecoverySlots, WritesGoInPlaceUntilACopyOutgrowsItsSlot) {
    TempDir dir;
    OwnRecoveryCopy own(dir.path().string());
    own.write(sampleCopy(1));
    const std::string path = own.copyPath();
    const ino_t first = inodeOf(path);
    const auto size = std::filesystem::file_size(path);
    own.write(sampleCopy(2));
    own.write(sampleCopy(3));
    EXPECT_EQ(inodeOf(path), first);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, sampleCopy(3));

    RecoveryCopy longCode = sampleCopy(4);
    longCode.codeText.assign(100'000, 'c');
    own.write(longCode);
    const ino_t grown = inodeOf(path);
    EXPECT_NE(grown, first);
    EXPECT_GT(std::filesystem::file_size(path), 200'000u);
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, longCode);
    const auto grownSize = std::filesystem::file_size(path);
    own.write(sampleCopy(5));
    EXPECT_EQ(inodeOf(path), grown);
    EXPECT_EQ(std::filesystem::file_size(path), grownSize);
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, sampleCopy(5));
    EXPECT_EQ(filesIn(dir).size(), 2u);  // the copy and its lock
}

// A copy file deleted or replaced while the editor runs is made again at the next copy, not
// written on where no one finds it; a copy longer than a reader takes is refused, and the
// file keeps taking the copies that fit.
TEST(RecoverySlots, ADeletedFileIsMadeAgainAndACopyTooLongIsRefused) {
    TempDir dir;
    OwnRecoveryCopy own(dir.path().string());
    own.write(sampleCopy(1));
    const std::string path = own.copyPath();
    std::filesystem::remove(path);
    own.write(sampleCopy(2));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, sampleCopy(2));
    writeBytes(path + ".other", readBytes(path));
    std::filesystem::rename(path + ".other", path);
    own.write(sampleCopy(3));
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, sampleCopy(3));

    RecoveryCopy tooLong = sampleCopy(4);
    tooLong.codeText.assign(kMaxRecoveryCopyBytes, 'c');
    EXPECT_THROW(own.write(tooLong), LevelError);
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, sampleCopy(3));
    own.write(sampleCopy(5));
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(path)).copy, sampleCopy(5));
}

// A copy an earlier Trellin wrote, without slots, is offered; adopted, it is written anew in
// slots.
TEST(RecoverySlots, ACopyWithoutSlotsIsOfferedAndAdoptedIntoSlots) {
    TempDir dir;
    const std::string folder = dir.path().string();
    writeBytes(dir.file("aaaa.copy"), formatRecoveryCopy(sampleCopy(8)));
    OrphanSearch found = claimNewestOrphan(folder);
    ASSERT_TRUE(found.newest);
    EXPECT_EQ(found.newest->copy, sampleCopy(8));
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(dir.file("aaaa.copy"))).slot, -1);
    OwnRecoveryCopy own(folder);
    own.adopt(std::move(*found.newest));
    own.write(sampleCopy(9));
    own.write(sampleCopy(10));
    const RecoveryCopyFile file = parseRecoveryCopyFile(readBytes(dir.file("aaaa.copy")));
    EXPECT_EQ(file.copy, sampleCopy(10));
    EXPECT_EQ(file.slot, 1);
}

// A writer process ended by SIGKILL: half the runs the moment its next slot write is seen
// to begin (so the kill cuts it), half at a random moment. The copy left is always the last
// one written whole or the one being written, never damaged.
TEST(RecoverySlots, AKillAtAnyMomentLosesAtMostTheCopyBeingWritten) {
    const unsigned seed =
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Long enough that a write takes a while to copy into the file.
    const auto copyNumber = [](std::int64_t n) {
        RecoveryCopy copy = sampleCopy(n);
        copy.codeText.assign(4u << 20, static_cast<char>('a' + n % 26));
        return copy;
    };
    int killsInsideAWrite = 0;
    int tornSlots = 0;
    for (int run = 0; run < 16; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        TempDir dir;
        const std::string folder = dir.path().string();
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            OwnRecoveryCopy own(folder);
            for (std::int64_t n = 1;; ++n) {
                own.write(copyNumber(n));
                if (::write(done[1], "+", 1) != 1) ::_exit(1);
            }
        }
        ::close(done[1]);
        const int waitFor = std::uniform_int_distribution<int>(2, 5)(random);
        int written = 0;
        char byte = 0;
        while (written < waitFor && ::read(done[0], &byte, 1) == 1) ++written;
        ASSERT_EQ(written, waitFor);
        const int writtenBeforeTheKill = written;
        bool writeBegun = false;
        std::string copyPath;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".copy") copyPath = entry.path().string();
        }
        ASSERT_FALSE(copyPath.empty());
        if (run % 2 == 0) {
            // Copy `written + 1` goes into slot `written % 2`; its generation is its number.
            const UniqueFd file(::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC));
            const off_t slotAt =
                static_cast<off_t>(std::filesystem::file_size(copyPath) / 2) * (written % 2);
            unsigned char generation = 0;
            // Bounded, should the writer have died.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (::pread(file.get(), &generation, 1, slotAt + 24) == 1 &&
                   !(writeBegun = generation == static_cast<unsigned char>(written + 1)) &&
                   std::chrono::steady_clock::now() < end) {
            }
        } else {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(done[0], &byte, 1) == 1) ++written;
        ::close(done[0]);
        // Begun in the file, and never told done: the kill came inside write().
        killsInsideAWrite += writeBegun && written == writtenBeforeTheKill;

        const std::string bytes = readBytes(copyPath);
        const std::size_t slotSize = bytes.size() / 2;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            std::string alone = bytes;
            alone.replace((1 - slot) * slotSize, slotSize, slotSize, '\0');
            tornSlots += copyOrError(alone).starts_with("The recovery copy is damaged");
        }
        OrphanSearch found = claimNewestOrphan(folder);
        EXPECT_TRUE(found.damaged.empty());
        ASSERT_TRUE(found.newest);
        const std::int64_t left = found.newest->copy.changedAt;
        EXPECT_TRUE(left == written || left == written + 1) << left << " after " << written;
        EXPECT_EQ(found.newest->copy, copyNumber(left));
    }
    // Without a kill inside a write, this test would not have tried what it is for. Whether
    // one also cut the slot in two depends on how far the kernel had copied it.
    EXPECT_GT(killsInsideAWrite, 0);
    RecordProperty("kills_inside_a_write", killsInsideAWrite);
    RecordProperty("torn_slots", tornSlots);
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
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(writer.copyPath())).copy, expected);
    writer.hand(grid, rest);
    writer.hand(sampleCopy(2));
    writer.waitIdle();
    EXPECT_EQ(parseRecoveryCopyFile(readBytes(writer.copyPath())).copy, sampleCopy(2));
}

TEST(RecoveryWriter, TheLatestHandedCopyWinsAndFailuresAreTold) {
    TempDir dir;
    std::vector<std::string> failures;
    {
        RecoveryWriter writer(dir.path().string(),
                              [&](const std::string& m) { failures.push_back(m); });
        for (int i = 0; i < 200; ++i) writer.hand(sampleCopy(i));
        writer.waitIdle();
        EXPECT_EQ(parseRecoveryCopyFile(readBytes(writer.copyPath())).copy, sampleCopy(199));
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
