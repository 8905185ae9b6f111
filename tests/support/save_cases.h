// SPDX-License-Identifier: MIT
#pragma once

// The save cases that every way of saving must pass: the shared safe save, the converter's
// -o and the editor's Save. Each case prepares a folder, has the saver write its bytes to
// one path (as user nobody or with the file size limited where the case needs it) and
// checks the files afterwards, byte for byte.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace trellin::save_cases {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// Failing cases limit the file size to this; old files are smaller, new ones larger.
constexpr rlim_t kSizeLimit = 1000;

// In a child process: gives up root for user nobody, supplementary groups included.
inline bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNogroup) == 0 && ::setuid(kNobody) == 0;
}

// One save: the path, as whom and with which size limit. The saver returns the error
// message it reported without a closing full stop, or "" when it succeeded.
struct SaveRequest {
    std::string path;
    bool asNobody = false;
    rlim_t sizeLimit = 0;  // 0: none
};

struct Saver {
    std::string bytes;  // what it writes; longer than kSizeLimit
    std::function<std::string(const SaveRequest&)> save;
};

// 700 bytes that no shifted or partial copy of itself equals.
inline std::string oldBytes() {
    std::string s;
    for (int i = 0; i < 700; ++i) s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return s;
}

inline struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Owned by the test's own user (root when it runs as root) unless `uid` and `gid` say otherwise.
inline void makeFile(const std::string& path, mode_t mode, uid_t uid = ::geteuid(),
                     gid_t gid = ::getegid()) {
    writeBytes(path, oldBytes());
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// What a symbolic link holds; "" when `path` is no longer one.
inline std::string linkText(const fs::path& path) {
    std::error_code ec;
    return fs::read_symlink(path, ec).string();
}

using Names = std::vector<std::string>;

struct Case {
    const char* name;
    bool asNobody;
    bool failPartWay;  // the size limit cuts the write
    // Prepares `dir` (mode 0777, owned by the test's user) and returns the path to save to.
    std::function<std::string(const fs::path& dir)> setup;
    // Checks `dir` after the save; `bytes` are the saver's, `error` what it reported.
    std::function<void(const fs::path& dir, const std::string& path, const std::string& error,
                       const std::string& bytes)>
        check;
    bool givesAwayFiles = false;  // makes files another user owns
};

// Checks of the usual outcomes.
inline void expectSaved(const std::string& file, const std::string& error,
                        const std::string& bytes) {
    EXPECT_EQ(error, "");
    EXPECT_EQ(readBytes(file), bytes);
}
inline void expectOldKept(const std::string& file, const std::string& error) {
    EXPECT_EQ(error, "Stream write error");
    EXPECT_EQ(readBytes(file), oldBytes());
}
inline void expectOwner(const std::string& file, uid_t uid, gid_t gid, mode_t mode) {
    const struct stat st = statOf(file);
    EXPECT_EQ(st.st_uid, uid);
    EXPECT_EQ(st.st_gid, gid);
    EXPECT_EQ(st.st_mode & 07777, mode);
}
inline void expectHardLinked(const fs::path& dir) {
    const struct stat a = statOf(dir / "a.trq");
    const struct stat b = statOf(dir / "b.trq");
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
}

inline std::string makeHardLinks(const fs::path& dir) {
    makeFile(dir / "a.trq", 0644);
    fs::create_hard_link(dir / "a.trq", dir / "b.trq");
    return dir / "a.trq";
}
// A writable file in a folder where no new file may be made.
inline std::string makeLockedFolder(const fs::path& dir) {
    fs::create_directory(dir / "locked");
    makeFile(dir / "locked/map.trq", 0666);
    EXPECT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    return dir / "locked/map.trq";
}
inline std::string longName() { return std::string(251, 'n') + ".trq"; }

inline std::vector<Case> cases() {
    return {
        {"another user's file saved by root keeps its owner, group and mode", false, false,
         [](const fs::path& d) {
             makeFile(d / "map.trq", 0640, kNobody, kNogroup);
             return d / "map.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             expectOwner(p, kNobody, kNogroup, 0640);
             EXPECT_EQ(listing(d), Names{"map.trq"});
         },
         true},
        {"a user's own file keeps its mode", true, false,
         [](const fs::path& d) {
             makeFile(d / "map.trq", 0604, kNobody, kNogroup);
             return d / "map.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             expectOwner(p, kNobody, kNogroup, 0604);
             EXPECT_EQ(listing(d), Names{"map.trq"});
         }},
        {"root's writable file saved by nobody stays root's (written in place)", true, false,
         [](const fs::path& d) {
             makeFile(d / "map.trq", 0666);
             return d / "map.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             expectOwner(p, 0, 0, 0666);
             EXPECT_EQ(listing(d), Names{"map.trq"});
         }},
        {"a hard-linked file is written through both names", false, false, makeHardLinks,
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             EXPECT_EQ(readBytes(d / "b.trq"), b);
             expectHardLinked(d);
             EXPECT_EQ(listing(d), (Names{"a.trq", "b.trq"}));
         }},
        {"a working symbolic link is written through", false, false,
         [](const fs::path& d) {
             makeFile(d / "real.trq", 0644);
             fs::create_symlink(d / "real.trq", d / "link.trq");
             return d / "link.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(d / "real.trq", e, b);
             EXPECT_EQ(linkText(p), (d / "real.trq").string());
             EXPECT_EQ(listing(d), (Names{"link.trq", "real.trq"}));
         }},
        {"a chain of relative links ending nowhere makes the file at its end", false, false,
         [](const fs::path& d) {
             fs::create_directory(d / "sub");
             fs::create_symlink("sub/next", d / "link.trq");
             fs::create_symlink("real.trq", d / "sub/next");
             return d / "link.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(d / "sub/real.trq", e, b);
             EXPECT_EQ(linkText(p), "sub/next");
             EXPECT_EQ(linkText(d / "sub/next"), "real.trq");
             EXPECT_EQ(listing(d), (Names{"link.trq", "sub"}));
             EXPECT_EQ(listing(d / "sub"), (Names{"next", "real.trq"}));
         }},
        {"a loop of links cannot be created", false, false,
         [](const fs::path& d) {
             fs::create_symlink("b.trq", d / "a.trq");
             fs::create_symlink("a.trq", d / "b.trq");
             return d / "a.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string&) {
             EXPECT_EQ(e, "Cannot create file " + p);
             EXPECT_EQ(listing(d), (Names{"a.trq", "b.trq"}));
         }},
        {"a writable file in a read-only folder is written in place", true, false, makeLockedFolder,
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             EXPECT_EQ(listing(d / "locked"), Names{"map.trq"});
         }},
        {"a 255-byte name is replaced", false, false,
         [](const fs::path& d) {
             makeFile(d / longName(), 0644);
             return d / longName();
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             EXPECT_EQ(listing(d), Names{longName()});
         }},
        {"a new 255-byte name is made", false, false,
         [](const fs::path& d) { return d / longName(); },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string& b) {
             expectSaved(p, e, b);
             EXPECT_EQ(listing(d), Names{longName()});
         }},
        {"part-way failure of a replacement keeps the old bytes", false, true,
         [](const fs::path& d) {
             makeFile(d / "map.trq", 0644);
             return d / "map.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string&) {
             expectOldKept(p, e);
             EXPECT_EQ(listing(d), Names{"map.trq"});
         }},
        {"part-way failure of a new file leaves nothing", false, true,
         [](const fs::path& d) { return d / "map.trq"; },
         [](const fs::path& d, const std::string&, const std::string& e, const std::string&) {
             EXPECT_EQ(e, "Stream write error");
             EXPECT_EQ(listing(d), Names{});
         }},
        {"part-way failure in place (hard link) puts the old bytes back", false, true,
         makeHardLinks,
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string&) {
             expectOldKept(p, e);
             expectHardLinked(d);
             EXPECT_EQ(listing(d), (Names{"a.trq", "b.trq"}));
         }},
        {"part-way failure in place (read-only folder) puts the old bytes back", true, true,
         makeLockedFolder,
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string&) {
             expectOldKept(p, e);
             EXPECT_EQ(listing(d / "locked"), Names{"map.trq"});
         }},
        {"part-way failure in place (root's file, saved by nobody) puts the old bytes back", true,
         true,
         [](const fs::path& d) {
             makeFile(d / "map.trq", 0666);
             return d / "map.trq";
         },
         [](const fs::path& d, const std::string& p, const std::string& e, const std::string&) {
             expectOldKept(p, e);
             expectOwner(p, 0, 0, 0666);
             EXPECT_EQ(listing(d), Names{"map.trq"});
         }},
    };
}

// Runs every case through `saver`. Saving as nobody and giving files to another user need
// root; without it those cases are skipped, saying so, and the others still run.
inline void runAll(const Saver& saver) {
    ASSERT_GT(saver.bytes.size(), kSizeLimit);
    ASSERT_LT(oldBytes().size(), kSizeLimit);
    std::string needRoot;
    for (const Case& c : cases()) {
        if (::geteuid() != 0 && (c.asNobody || c.givesAwayFiles)) {
            needRoot += std::string("\n  ") + c.name;
            continue;
        }
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        const std::string path = c.setup(dir.path());
        const std::string error =
            saver.save({path, c.asNobody, c.failPartWay ? kSizeLimit : rlim_t{0}});
        c.check(dir.path(), path, error, saver.bytes);
    }
    if (!needRoot.empty()) {
        GTEST_SKIP() << "not root, so these cases, which save as another user or give files "
                        "to one, did not run:"
                     << needRoot;
    }
}

}  // namespace trellin::save_cases
