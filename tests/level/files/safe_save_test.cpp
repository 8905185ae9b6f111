// SPDX-License-Identifier: MIT
#include "level/files/safe_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include "level/files/save_signals.h"
#include "level/files/unique_fd.h"
#include "level/text/level_error.h"
#include "tests/support/child_process.h"
#include "tests/support/error_of.h"
#include "tests/support/save_cases.h"
#include "tests/support/temp_dir.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// Runs saveFileSafely on real files in temporary folders and checks both what it writes and what
// it leaves behind. Saves that must fail run in a child process, which returns the error text,
// while the parent compares file contents, modes and folder listings afterwards. The later tests
// plant or provoke leftover temporary files and check which of them a following save removes, with
// a file lock marking those still in use. The last test feeds the shared save cases through the
// same child-process route.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode, leaving the permissions with the set-id and
    // sticky bits.
    return st.st_mode & 07777;
}

// Runs `save` in a child process, with the file size limited to `sizeLimit` bytes when it
// is not 0, and as an unprivileged user when `unprivileged`; returns the error it threw.
std::string saveInChild(const std::function<void()>& save, rlim_t sizeLimit, bool unprivileged) {
    // A dropped user id and a lowered hard limit cannot be taken back by an unprivileged process,
    // so they must stay out of the test process.
    return runInChild([&]() -> std::string {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group. A process that is not root skips both calls.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return "could not drop privileges";
        }
        if (sizeLimit != 0) {
            // By default SIGXFSZ kills the process. Ignored, it lets the write past the limit fail
            // with an error that the saver can report.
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
    // The umask is fixed so that the mode of a new file is predictable: 0666 without 022 is 0644.
    // The old mask is put back at the end.
    const mode_t mask = ::umask(022);
    saveFileSafely(path, "first");
    EXPECT_EQ(readBytes(path), "first");
    EXPECT_EQ(modeOf(path), 0644u);

    // 0640 is not what the umask would give a new file, so finding it after the save shows that
    // the old file's mode was carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    saveFileSafely(path, std::string(100'000, 'z'));
    EXPECT_EQ(readBytes(path), std::string(100'000, 'z'));
    EXPECT_EQ(modeOf(path), 0640u);

    saveFileSafely(path, "");
    EXPECT_EQ(readBytes(path), "");
    // The listing holds the one name only if none of the three saves left a temporary file.
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"map.trq"});
    ::umask(mask);
}

TEST(SaveFileSafely, FollowsASymbolicLink) {
    TempDir dir;
    const std::string real = dir.file("real.trq");
    const std::string link = dir.file("link.trq");
    writeBytes(real, "old");
    fs::create_symlink(real, link);
    // Renaming a new file over the link itself would turn it into a regular file and leave
    // real.trq with the old bytes.
    saveFileSafely(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readBytes(real), "new");
}

TEST(SaveFileSafely, PartWayFailureKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("map.trq");
    const std::string old(1323, 'o');
    writeBytes(path, old);
    // The write breaks off at 1000 of 5000 bytes. Had the old file been opened for truncation
    // first, its 1323 bytes would be lost by then.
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
    // In turn: a parent folder that does not exist, a folder in the file's place, the same with a
    // trailing slash, and no name at all. The message must repeat the path exactly as it was
    // given.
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
    writeBytes(readOnly, "keep");
    writeBytes(inLocked, "kept");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    // Read-only by its mode, not just by its owner: run by a user other than root, the test
    // owns the file, and a file the saver may write is written in place.
    ASSERT_EQ(::chmod(inLocked.c_str(), 0444), 0);
    // The folder is locked only after map.trq has been written into it, since creating a file
    // needs write permission on the folder.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // The child may run as user 65534, who needs to get through the temporary folder to reach the
    // paths. Being writable, the folder would also let that user replace readonly.trq by a rename,
    // so the refusal below has to come from the file's own mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);

    // The path goes up and back into the same folder, and the expected message still holds the
    // "..", so the error has to quote the path unresolved.
    EXPECT_EQ(saveInChild(
                  [&] {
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

// A save's temporary file in `folder` that holds bytes.
std::optional<std::string> writtenTemporaryFileIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::error_code ec;
        // The file can vanish between the listing and the size query. file_size then returns the
        // largest value, which passes the > 0 test, so ec is needed as well, and it is read only
        // after the call has set it.
        if (entry.path().filename().string().starts_with(".trellin-") &&
            fs::file_size(entry.path(), ec) > 0 && !ec) {
            return entry.path().string();
        }
    }
    return std::nullopt;
}

TEST(SaveFileSafely, AKilledSavesTemporaryFileGoesAtTheNextSaveIntoItsFolder) {
    TempDir dir;
    const std::string other = dir.file("other.trq");
    // Killed by the test, or at the latest when the test gives up.
    struct Saver {
        // The fork happens while saver is being constructed, so both processes go on from here
        // with their own copy: pid is 0 in the child and the child's id in the parent.
        pid_t pid = ::fork();
        void kill() {
            // A pid of 0 would signal the caller's whole process group and -1 every process it may
            // signal, so neither may reach ::kill.
            if (pid <= 0) return;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            // Makes a second call do nothing, as when the destructor runs after the explicit kill
            // below.
            pid = -1;
        }
        ~Saver() { kill(); }
    } saver;
    ASSERT_GE(saver.pid, 0);
    // The alarm ends the child even if the parent dies without killing it, because the save loop
    // has no end of its own.
    if (saver.pid == 0) {
        ::alarm(120);
        // 32 MiB keeps each save writing for a while, which makes it likelier that a stop lands in
        // the middle of one.
        const std::string bytes(32u << 20, '7');
        // No exception may leave this block: the child would then carry on as a second copy of the
        // test run. The _exit after it also skips destructors, so the child's copy of dir cannot
        // remove the folder the parent is using.
        try {
            for (;;) saveFileSafely(dir.file("map.trq"), bytes);
        } catch (...) {
        }
        ::_exit(1);
    }
    // Stopped mid-write, the saver holds its temporary file: a save beside it leaves that
    // file alone.
    std::optional<std::string> cut;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each round stops the child, looks for a temporary file with bytes in it, and lets the child
    // run on if there is none. When one is found the child stays stopped, so the file cannot
    // change during the checks.
    while (!cut && std::chrono::steady_clock::now() < until) {
        ASSERT_EQ(::kill(saver.pid, SIGSTOP), 0);
        int status = 0;
        // SIGSTOP takes effect at some point after ::kill returns. WUNTRACED makes waitpid return
        // once the child has really stopped.
        ASSERT_EQ(::waitpid(saver.pid, &status, WUNTRACED), saver.pid);
        ASSERT_TRUE(WIFSTOPPED(status));
        cut = writtenTemporaryFileIn(dir.path());
        if (!cut) {
            ASSERT_EQ(::kill(saver.pid, SIGCONT), 0);
            std::this_thread::yield();
        }
    }
    if (cut) {
        const UniqueFd held(::open(cut->c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(held);
        // LOCK_NB makes the call fail at once when another process holds the lock. Without it the
        // test would wait forever for the stopped writer.
        EXPECT_NE(::flock(held.get(), LOCK_EX | LOCK_NB), 0) << "the writer holds no lock";
        saveFileSafely(other, "beside");
        EXPECT_TRUE(fs::exists(*cut));
    }
    // SIGKILL also ends a stopped process. After the wait inside kill() the child's descriptors
    // are closed and its lock is gone, so the next save sees an abandoned file.
    saver.kill();
    ASSERT_TRUE(cut) << "the saver was never caught writing";

    ASSERT_TRUE(fs::exists(*cut));
    saveFileSafely(other, "after");
    EXPECT_FALSE(fs::exists(*cut));
    EXPECT_EQ(readBytes(other), "after");
}

TEST(SaveFileSafely, OnlyUnlockedLeftoversByTheExactNameGo) {
    TempDir dir;
    std::vector<std::string> kept = {// Other names.
                                     ".trellin-AbC12", ".trellin-AbC1234", ".trellin-AbC12-",
                                     ".trellin-AbC12.", "x.trellin-AbC123", ".trellin-AbC123.trq",
                                     ".Trellin-AbC123", "trellin-AbC123",
                                     // Not regular files.
                                     ".trellin-Link00", ".trellin-Dir000", ".trellin-Fifo00",
                                     // Locked by a writer.
                                     ".trellin-LoCk01",
                                     // The save's own file, and the folder the link leads to.
                                     "map.trq", "sub"};
    // These two have the exact form, the prefix and then six letters or digits, and are missing
    // from kept. The second is empty, so size must not matter.
    writeBytes(dir.file(".trellin-AbC123"), "left by a kill");
    writeBytes(dir.file(".trellin-zZ9aA0"), "");
    for (const std::string& name : kept) {
        if (name != ".trellin-Link00" && name != ".trellin-Dir000" && name != ".trellin-Fifo00" &&
            name != "sub") {
            writeBytes(dir.file(name), "someone's");
        }
    }
    fs::create_directory(dir.file("sub"));
    writeBytes(dir.file("sub/.trellin-AbC123"), "another folder's");
    // The link's target is a regular file with a matching name, so a check that followed links
    // would take the link for a leftover.
    fs::create_symlink("sub/.trellin-AbC123", dir.file(".trellin-Link00"));
    fs::create_directory(dir.file(".trellin-Dir000"));
    ASSERT_EQ(::mkfifo(dir.file(".trellin-Fifo00").c_str(), 0600), 0);
    // A flock lock belongs to the open file, not to the process, so this one also holds against
    // the descriptor that the save opens in the same process.
    const UniqueFd writer(::open(dir.file(".trellin-LoCk01").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);

    saveFileSafely(dir.file("map.trq"), "saved");
    // The listing is compared element by element, so the expected names have to be in order too.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(listing(dir.path()), kept);
    EXPECT_EQ(readBytes(dir.file("sub/.trellin-AbC123")), "another folder's");
    EXPECT_EQ(readBytes(dir.file(".trellin-LoCk01")), "someone's");
}

TEST(SaveFileSafely, ABatchLooksForLeftoversOnceAFolder) {
    TempDir dir;
    fs::create_directory(dir.file("a"));
    fs::create_directory(dir.file("b"));
    writeBytes(dir.file("a/.trellin-Left01"), "left by a kill");
    // This save reads folder a and clears it, which is why the next one may skip the folder.
    saveFileSafely(dir.file("a/1.txt"), "1", LeftoverSweep::FirstSaveIntoFolder);
    EXPECT_FALSE(fs::exists(dir.file("a/.trellin-Left01")));
    // Later saves of the batch into the same folder do not read it again...
    writeBytes(dir.file("a/.trellin-Left02"), "left by a kill");
    saveFileSafely(dir.file("a/2.txt"), "2", LeftoverSweep::FirstSaveIntoFolder);
    EXPECT_TRUE(fs::exists(dir.file("a/.trellin-Left02")));
    // ...another folder is looked at on its first save, and a plain save looks every time.
    writeBytes(dir.file("b/.trellin-Left03"), "left by a kill");
    saveFileInPlace(dir.file("b/3.txt"), "3", LeftoverSweep::FirstSaveIntoFolder);
    EXPECT_FALSE(fs::exists(dir.file("b/.trellin-Left03")));
    // Without the third argument the save sweeps again, so Left02, passed over by the batch save
    // above, goes now.
    saveFileSafely(dir.file("a/4.txt"), "4");
    EXPECT_FALSE(fs::exists(dir.file("a/.trellin-Left02")));
    EXPECT_EQ(readBytes(dir.file("a/2.txt")), "2");
    EXPECT_EQ(readBytes(dir.file("b/3.txt")), "3");
}

// The shared table, with the programs' own signal set-up in place of the test's: a size
// limit must fail the write, not kill the saver.
TEST(SaveFileSafely, SaveCases) {
    std::string bytes;
    // A period of 23 shares no factor with power-of-two block sizes, so a block that is lost or
    // written at the wrong offset changes the contents.
    for (int i = 0; i < 1500; ++i) bytes += static_cast<char>('A' + i % 23);
    save_cases::runAll({bytes, [&](const save_cases::SaveRequest& r) {
                            return runInChild([&]() -> std::string {
                                // Signal handling has to be in place before the size limit, and
                                // the change of user comes before it too. A sizeLimit of 0 means
                                // none, and setrlimit is then not called.
                                installSaveSignalHandling();
                                if (r.asNobody && !save_cases::becomeNobody()) {
                                    return "could not become nobody";
                                }
                                const rlimit lim{r.sizeLimit, r.sizeLimit};
                                if (r.sizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &lim) != 0) {
                                    return "could not limit the file size";
                                }
                                // An empty string reports success. Only LevelError is turned into
                                // its message here.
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
