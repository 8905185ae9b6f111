// SPDX-License-Identifier: MIT
#include "level/files/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "level/files/fd_io.h"
#include "level/files/save_signals.h"
#include "level/files/unique_fd.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

// Linux's own limit on a chain of symbolic links.
constexpr int kMaxLinks = 40;

// The temporary file's name: the prefix, then mkostemp()'s six letters and digits.
constexpr std::string_view kTempPrefix = ".trellin-";
constexpr std::size_t kTempRandomChars = 6;

bool isTemporaryName(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempRandomChars || !name.starts_with(kTempPrefix))
        return false;
    return std::all_of(name.begin() + kTempPrefix.size(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The lock that tells a save's temporary file from a leftover, taken without waiting. False
// only when another holds it; where flock() does not work at all nobody can take it, and
// so nothing there is ever taken for a leftover.
bool lockTemporaryFile(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

// Whether the open `fd` still has a name. A sweep only ever removes a temporary file, so a
// new one that was swept before its maker locked it has none, whatever took its name since.
bool stillLinked(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Closes the temporary file, and removes it unless it became the target. Its lock lives on
// a descriptor of its own, so that it outlasts close(), until the rename or the removal.
class TempFile {
public:
    TempFile(UniqueFd fd, std::string path)
        : fd_(std::move(fd)),
          lock_(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0)),
          path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        fd_.close();
        if (!done_) discard();
    }

    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }
    // False when the lock cannot outlast close().
    bool locked() const { return static_cast<bool>(lock_); }
    bool close() { return fd_.close(); }
    void discard() {
        save_signals::Deferral held;
        ::unlink(path_.c_str());
        save_signals::disarm();
        done_ = true;
        lock_.close();
    }
    // Call under a Deferral, right after the rename.
    void committed() {
        save_signals::disarm();
        done_ = true;
        lock_.close();
    }

private:
    UniqueFd fd_;
    UniqueFd lock_;
    std::string path_;
    bool done_ = false;
};

// Reads `bytes.size()` bytes from `offset` on, fewer when the file is shorter.
bool readAllAt(int fd, std::string& bytes, off_t offset) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = readSome(fd, bytes.data() + done, bytes.size() - done, offset);
        if (n < 0) return false;
        if (n == 0) break;  // shorter than it was a moment ago
        done += static_cast<std::size_t>(n);
        offset += n;
    }
    bytes.resize(done);
    return true;
}

// Read once per process: umask can only be read by setting it, and nothing here sets it.
mode_t newFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

// The name a save really writes: the end of a chain of symbolic links, which need not
// exist; a relative link is read from its own folder. `exists` and `st` say whether it does
// and what it is. False for a loop or a link that cannot be read.
bool resolveTarget(const std::string& path, std::string& target, bool& exists, struct stat& st,
                   const PathStatus* looked = nullptr) {
    std::string p = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        if (hops == 0 && looked != nullptr) {
            exists = looked->exists;
            st = looked->status;
        } else {
            exists = ::lstat(p.c_str(), &st) == 0;
        }
        if (!exists || !S_ISLNK(st.st_mode)) {
            target = p;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return false;
        link.resize(static_cast<std::size_t>(n));
        const std::size_t slash = p.rfind('/');
        if (link.front() != '/' && slash != std::string::npos) link = p.substr(0, slash + 1) + link;
        p = std::move(link);
    }
    return false;
}

// Writes `bytes` over the open `file` and cuts it to their length. Only the old bytes
// the new ones cover, at most bytes.size() of them, are kept aside: with them and the old
// length the old file comes back whole after a failure.
void rewriteInPlace(const UniqueFd& file, const std::string& path, std::string_view bytes) {
    const int fd = file.get();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw LevelError::cannotCreate(path);

    // A signal must not leave the file half old, half new.
    save_signals::Deferral held;
    const off_t oldSize = st.st_size;
    std::string old(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(oldSize)), '\0');
    if (!readAllAt(fd, old, 0)) throw LevelError::cannotCreate(path);

    const auto newSize = static_cast<off_t>(bytes.size());
    if (!writeAll(fd, bytes, 0) || ::fsync(fd) != 0 || ::ftruncate(fd, newSize) != 0 ||
        ::fsync(fd) != 0) {
        // Both steps are tried; the failed write is what the caller hears of.
        const bool rewritten = writeAll(fd, old, 0);
        const bool cutBack = ::ftruncate(fd, oldSize) == 0;
        static_cast<void>(rewritten);
        static_cast<void>(cutBack);
        ::fsync(fd);
        throw LevelError::streamWrite();
    }
}

// The file opened for a rewrite in place; owns nothing when it may not be read and written.
UniqueFd openForRewrite(const std::string& target) {
    return UniqueFd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
}

std::mutex oneSaveAtATime;

}  // namespace

void saveFileSafely(const std::string& path, std::string_view bytes, LeftoverSweep sweep,
                    const PathStatus* looked) {
    const std::lock_guard<std::mutex> lock(oneSaveAtATime);

    std::string target;
    bool exists = false;
    struct stat st {};
    if (!resolveTarget(path, target, exists, st, looked)) throw LevelError::cannotCreate(path);
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = target.substr(dir.size());
    if (base.empty()) throw LevelError::cannotCreate(path);
    // Guarded by oneSaveAtATime.
    static std::set<std::string> swept;
    if (sweep == LeftoverSweep::EverySave || swept.insert(dir).second) {
        removeLeftoverTemporaryFiles(dir);
    }

    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
        throw LevelError::cannotCreate(path);
    }
    const auto inPlaceOrFail = [&] {
        const UniqueFd file = openForRewrite(target);
        if (!file) throw LevelError::cannotCreate(path);
        rewriteInPlace(file, path, bytes);
    };
    // A new copy would leave the other names with the old bytes.
    if (exists && st.st_nlink > 1) return inPlaceOrFail();

    // A short fixed pattern fits beside any name the file system allows.
    std::string tempPath;
    UniqueFd created;
    int createError = 0;
    // Another save's sweep may lock a new file before its maker does, and remove it: a new
    // one is made then.
    for (int attempt = 0; attempt < 100 && !created; ++attempt) {
        tempPath = dir + std::string(kTempPrefix) + std::string(kTempRandomChars, 'X');
        save_signals::Deferral held;
        created = UniqueFd(::mkostemp(tempPath.data(), O_CLOEXEC));
        createError = errno;
        if (!created) break;
        if (!lockTemporaryFile(created.get()) || !stillLinked(created.get())) {
            created.close();
            createError = EEXIST;
        } else if (!save_signals::arm(tempPath)) {
            created.close();
            ::unlink(tempPath.c_str());
            createError = ENAMETOOLONG;
            break;
        }
    }
    if (!created) {
        if (exists && (createError == EACCES || createError == EPERM)) return inPlaceOrFail();
        throw LevelError::cannotCreate(path);
    }
    TempFile temp(std::move(created), tempPath);
    if (!temp.locked()) throw LevelError::cannotCreate(path);

    if (exists) {
        struct stat ts {};
        if (::fstat(temp.fd(), &ts) != 0) throw LevelError::cannotCreate(path);
        if ((ts.st_uid != st.st_uid || ts.st_gid != st.st_gid) &&
            ::fchown(temp.fd(), st.st_uid, st.st_gid) != 0) {
            // Not allowed to give the copy the old owner: keep the file itself if we can.
            const UniqueFd file = openForRewrite(target);
            if (file) {
                temp.discard();
                return rewriteInPlace(file, path, bytes);
            }
        }
    }
    const mode_t mode = exists ? st.st_mode & 07777 : newFileMode();
    if (!writeAll(temp.fd(), bytes, 0) || ::fsync(temp.fd()) != 0) {
        throw LevelError::streamWrite();
    }
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    if (::fchmod(temp.fd(), mode) != 0) throw LevelError::cannotCreate(path);
    if (!temp.close()) throw LevelError::streamWrite();
    {
        save_signals::Deferral held;
        if (::rename(temp.path().c_str(), target.c_str()) != 0) {
            throw LevelError::cannotCreate(path);
        }
        temp.committed();
    }

    // Make the rename itself durable; the data is already safe if this fails.
    const UniqueFd folder(
        ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
}

void removeLeftoverTemporaryFiles(const std::string& folder) {
    const std::string dir = folder.empty() || folder.ends_with('/') ? folder : folder + "/";
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()),
                                                      ::closedir);
    if (!listing) return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (isTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        const std::string path = dir + name;
        // Only a regular file is opened: a FIFO would wait, a device might act on it. A link
        // is nobody's temporary file.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const UniqueFd file(
            ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Its saver may be running: it holds the lock. Once we hold it, the file at the
        // path changes only by our hand.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !isFileAt(file.get(), path)) continue;
        ::unlink(path.c_str());
    }
}

void saveFileInPlace(const std::string& path, std::string_view bytes, LeftoverSweep sweep) {
    {
        const std::lock_guard<std::mutex> lock(oneSaveAtATime);
        std::string target;
        bool exists = false;
        struct stat st {};
        if (!resolveTarget(path, target, exists, st)) throw LevelError::cannotCreate(path);
        if (exists) {
            if (!S_ISREG(st.st_mode)) throw LevelError::cannotCreate(path);
            const UniqueFd file = openForRewrite(target);
            if (!file) throw LevelError::cannotCreate(path);
            return rewriteInPlace(file, path, bytes);
        }
    }
    // Nobody can hold a file open that does not exist yet.
    saveFileSafely(path, bytes, sweep);
}

}  // namespace trellin
