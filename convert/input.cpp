#include "convert/input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "level/level_error.h"
#include "level/map_file.h"

namespace trellin {
namespace {

constexpr std::size_t kMaxCode = std::size_t{1} << 20;

bool isStandardInput(const std::string& path) { return path == "-"; }

// Closes the descriptor on every way out.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

int openForReading(const std::string& path) {
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

// As the map reader does, only a regular file is read: never a FIFO or a device.
void requireRegularFile(const Fd& fd, const std::string& path) {
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw LevelError::cannotOpen(path);
    }
}

// Reads to the end; more than `limit` bytes throws LevelError `tooLong`.
std::string readAll(int fd, const std::string& path, std::size_t limit,
                    const std::string& tooLong) {
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw LevelError::cannotOpen(path);
        if (n == 0) return text;
        if (text.size() + static_cast<std::size_t>(n) > limit) throw LevelError(tooLong);
        text.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string readMapInput(const std::string& path) {
    return isStandardInput(path) ? readMapStream(STDIN_FILENO, path) : loadMapText(path);
}

std::string readCodeInput(const std::string& path) {
    if (isStandardInput(path)) {
        return readAll(STDIN_FILENO, path, kMaxCode,
                       "The level code on standard input is longer than 1 MiB");
    }
    const Fd fd(openForReading(path));
    requireRegularFile(fd, path);
    return readAll(fd.get(), path, kMaxCode, "The level code in " + path + " is longer than 1 MiB");
}

}  // namespace trellin
