// SPDX-License-Identifier: MIT
#include "level/recovery/recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "level/files/fd_io.h"
#include "level/files/safe_save.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

constexpr std::string_view kCopySuffix = ".copy";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kDamagedSuffix = ".damaged";

std::string pathOf(const std::string& folder, const std::string& id, std::string_view suffix) {
    return folder + "/" + id + std::string(suffix);
}

std::string reason(int error) { return std::strerror(error); }

// 16 hexadecimal digits; two editors started together must not pick the same.
std::string newId() {
    unsigned char bytes[8] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (const unsigned char b : bytes) {
        id += kDigits[b >> 4];
        id += kDigits[b & 15];
    }
    return id;
}

// The lock at `path`, made when missing and taken without waiting. Nothing when a running
// editor holds it or removed it meanwhile; nothing, with `why` telling it, when it cannot
// be taken at all.
UniqueFd tryLock(const std::string& path, std::string& why) {
    UniqueFd fd(::open(path.c_str(),
                       O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CREAT, 0600));
    if (!fd) {
        why = "its lock file " + path + " cannot be opened (" + reason(errno) + ")";
        return {};
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            why = "its lock file " + path + " cannot be locked (" + reason(errno) + ")";
        }
        return {};
    }
    if (!isFileAt(fd.get(), path)) return {};
    return fd;
}

void makeFolder(const std::string& folder) {
    if (folder.empty()) {
        throw LevelError(
            "No folder for recovery copies: neither XDG_STATE_HOME nor HOME is "
            "an absolute path");
    }
    // Each missing component in turn, as mkdir -p does.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        struct stat st {};
        if (::mkdir(part.c_str(), 0700) != 0 &&
            (errno != EEXIST || (::stat(part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)))) {
            throw LevelError("Cannot create folder " + part + " (" +
                             reason(errno == EEXIST ? ENOTDIR : errno) + ")");
        }
        if (slash == std::string::npos) break;
    }
}

// Every byte of the file, at most kMaxRecoveryFileBytes + 1; nothing when it is gone;
// throws LevelError when it cannot be read or is not a regular file, which is never opened:
// a FIFO would wait for a writer, a device might act on being opened.
std::optional<std::string> readCopy(const std::string& path) {
    const LevelError notAFile("The recovery copy is damaged (not a file)");
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::nullopt;
        throw LevelError("The recovery copy cannot be read (" + reason(errno) + ")");
    }
    if (!S_ISREG(st.st_mode)) throw notAFile;
    // Whatever took its place meanwhile is not waited on either.
    const UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT) return std::nullopt;
        if (errno == ELOOP) throw notAFile;
        throw LevelError("The recovery copy cannot be read (" + reason(errno) + ")");
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw notAFile;
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= kMaxRecoveryFileBytes) {
        const ssize_t n = readSome(fd.get(), buffer, sizeof buffer);
        if (n < 0) throw LevelError("The recovery copy cannot be read (" + reason(errno) + ")");
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

void unlinkOrThrow(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw LevelError("Cannot delete file " + path + " (" + reason(errno) + ")");
    }
}

}  // namespace

std::string ClaimedCopy::copyPath() const { return pathOf(folder, id, kCopySuffix); }

OrphanSearch claimNewestOrphan(const std::string& folder) {
    OrphanSearch found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return found;
    std::vector<std::string> ids;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() <= kCopySuffix.size() || name.starts_with('.')) continue;
        for (const std::string_view suffix : {kCopySuffix, kLockSuffix}) {
            if (name.ends_with(suffix))
                ids.emplace_back(name.substr(0, name.size() - suffix.size()));
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    removeLeftoverTemporaryFiles(folder);

    for (const std::string& id : ids) {
        const std::string lockPath = pathOf(folder, id, kLockSuffix);
        const std::string copyPath = pathOf(folder, id, kCopySuffix);
        // A copy without its lock file is an orphan too: its lock is made to claim it.
        std::string why;
        UniqueFd lock = tryLock(lockPath, why);
        if (!lock) {
            struct stat st {};
            if (!why.empty() && ::lstat(copyPath.c_str(), &st) == 0) {
                found.unclaimable.push_back("The recovery copy " + copyPath +
                                            " cannot be offered: " + why);
            }
            continue;
        }
        try {
            std::optional<std::string> bytes = readCopy(copyPath);
            if (!bytes) {
                ::unlink(lockPath.c_str());
                continue;
            }
            ClaimedCopy claimed{folder, id, std::move(lock), parseRecoveryCopyFile(*bytes).copy};
            if (!found.newest || claimed.copy.changedAt > found.newest->copy.changedAt) {
                found.newest = std::move(claimed);
            }
        } catch (const LevelError& error) {
            const std::string aside = pathOf(folder, id, kDamagedSuffix);
            const bool moved = ::rename(copyPath.c_str(), aside.c_str()) == 0;
            if (moved) ::unlink(lockPath.c_str());
            found.damaged.push_back(std::string(error.what()) + ": " +
                                    (moved ? "kept as " + aside : "left as " + copyPath));
        }
    }
    return found;
}

void discardCopy(ClaimedCopy claimed) {
    unlinkOrThrow(claimed.copyPath());
    ::unlink(pathOf(claimed.folder, claimed.id, kLockSuffix).c_str());
}

OwnRecoveryCopy::~OwnRecoveryCopy() {
    if (lock_ && !copyOnDisk_) deleteLockFile();
}

std::string OwnRecoveryCopy::copyPath() const {
    return id_.empty() ? std::string() : pathOf(folder_, id_, kCopySuffix);
}

void OwnRecoveryCopy::takeLock() {
    makeFolder(folder_);
    // A fresh name; should it be taken, or vanish before it is locked, another is made.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string id = newId();
        const std::string lockPath = pathOf(folder_, id, kLockSuffix);
        UniqueFd lock(::open(lockPath.c_str(),
                             O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_CREAT | O_EXCL, 0600));
        if (!lock) {
            if (errno == EEXIST) continue;
            throw LevelError("Cannot create file " + lockPath + " (" + reason(errno) + ")");
        }
        if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0 && isFileAt(lock.get(), lockPath)) {
            id_ = id;
            lock_ = std::move(lock);
            return;
        }
    }
    throw LevelError("Cannot create file in " + folder_ + " (no free name)");
}

void OwnRecoveryCopy::write(const RecoveryCopy& copy) {
    if (!lock_) takeLock();
    const std::string slot = formatRecoverySlot(copy, generation_ + 1);
    // A reader refuses a longer copy: written, it would be lost work told as kept.
    if (slot.size() > kRecoverySlotHeaderBytes + kMaxRecoveryCopyBytes) {
        throw LevelError("the level code box's text is too long (a copy holds at most 64 MiB)");
    }
    // A copy file deleted or replaced behind our back would take copies no one can find.
    struct stat held {};
    if (file_ && (::fstat(file_.get(), &held) != 0 || held.st_nlink == 0)) file_.close();
    if (!file_ || slot.size() > slotSize_) return makeFileAnew(slot);
    const auto at = static_cast<off_t>(static_cast<std::size_t>(nextSlot_) * slotSize_);
    if (!writeAll(file_.get(), slot, at) || ::fdatasync(file_.get()) != 0) {
        // The other slot still holds the last copy. What this one holds after a failed
        // flush is unknown, so the next write makes the file anew.
        file_.close();
        throw LevelError::streamWrite();
    }
    ++generation_;
    nextSlot_ = 1 - nextSlot_;
}

void OwnRecoveryCopy::makeFileAnew(const std::string& slot) {
    const std::size_t slotSize = recoverySlotSizeFor(slot.size());
    // Every byte is written, so that no later slot write needs room the disk may not have.
    std::string bytes(2 * slotSize, '\0');
    bytes.replace(0, slot.size(), slot);
    // Should this fail (a full disk), the open file is as it was, and copies that fit its
    // slots still go into it.
    saveFileSafely(copyPath(), bytes, LeftoverSweep::FirstSaveIntoFolder);
    copyOnDisk_ = true;
    ++generation_;
    // Our own file in a folder only we write: should it not open, the next write makes it anew.
    file_ = UniqueFd(::open(copyPath().c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    slotSize_ = slotSize;
    nextSlot_ = 1;
}

void OwnRecoveryCopy::remove() {
    if (!copyOnDisk_) return;
    unlinkOrThrow(copyPath());
    file_.close();
    copyOnDisk_ = false;
}

void OwnRecoveryCopy::close() {
    remove();
    if (lock_) deleteLockFile();
}

void OwnRecoveryCopy::adopt(ClaimedCopy claimed) {
    if (lock_) {
        remove();
        deleteLockFile();
    }
    // The adopted file's slots are not known here: the next write makes it anew.
    file_.close();
    folder_ = std::move(claimed.folder);
    id_ = std::move(claimed.id);
    lock_ = std::move(claimed.lock);
    copyOnDisk_ = true;
}

void OwnRecoveryCopy::deleteLockFile() {
    file_.close();
    ::unlink(pathOf(folder_, id_, kLockSuffix).c_str());
    lock_.close();
    id_.clear();
}

}  // namespace trellin
