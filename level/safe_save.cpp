/*
 * Writes the new bytes to a temporary file beside the target, then moves it over the target with
 * one rename, so that name leads to either the old contents or the new. Writing, flushing and
 * closing come first, then the mode, then the rename; an exception before that leaves TempFile to
 * delete the temporary file. Errors name the path as the caller gave it, even where a link led
 * elsewhere.
 */
#include "level/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "level/level_error.h"

namespace trellin {
namespace {

// Closes and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!released_) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool close() {
        const int fd = fd_;
        // Forgets the descriptor before closing it, so the destructor cannot close the same number
        // again, even when this close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void release() { released_ = true; }

private:
    int fd_;
    std::string path_;
    bool released_ = false;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

mode_t newFileMode() {
    // umask can be read only by setting it, so the old value is put straight back. Mask 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a save really replaces: the target of a symbolic link, or the path itself.
std::string resolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) == nullptr) return path;
    return buf;
}

}  // namespace

void saveFileSafely(const std::string& path, std::string_view bytes) {
    const std::string target = resolveTarget(path);
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) throw LevelError::cannotCreate(path);

    mode_t mode = newFileMode();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        // Rename needs write permission on the folder, not on the file, so a read-only target
        // would be replaced without this check.
        if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0) {
            throw LevelError::cannotCreate(path);
        }
        mode = st.st_mode & 07777;
    }

    // `dir` keeps its slash: "maps/a.txt" gives "maps/.a.txt.XXXXXX". Rename works only within one
    // file system, hence the same folder.
    std::string tempPath = dir + "." + base + ".XXXXXX";
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) throw LevelError::cannotCreate(path);
    TempFile temp(fd, tempPath);

    if (!writeAll(temp.fd(), bytes) || ::fsync(temp.fd()) != 0 || !temp.close()) {
        throw LevelError::streamWrite();
    }
    // mkostemp gives the file mode 0600, so the wanted mode is set before the file takes the
    // target's name.
    if (::chmod(temp.path().c_str(), mode) != 0 ||
        ::rename(temp.path().c_str(), target.c_str()) != 0) {
        throw LevelError::cannotCreate(path);
    }
    temp.release();

    // Make the rename itself durable; the data is already safe if this fails.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace trellin
