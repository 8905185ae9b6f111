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

// Counts map file line ends as the reader splits lines: CR LF, a lone CR or a lone LF.
class LineEndCounter {
public:
    bool done() const { return ends_ >= kMapFileLines; }

    // How many of the bytes belong to the map: all of them, or those up to its last line end.
    std::size_t feed(const char* bytes, std::size_t size) {
        std::size_t i = 0;
        for (; i < size && !done(); ++i) {
            const char c = bytes[i];
            if (c == '\r' || (c == '\n' && !pendingCr_)) ++ends_;
            pendingCr_ = c == '\r';
        }
        return i;
    }

private:
    int ends_ = 0;
    bool pendingCr_ = false;
};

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

// What a reader keeps of a block of bytes, and whether it wants more.
struct Taken {
    std::size_t kept;
    bool more;
};

// Reads until the end, or until `take` wants no more. More than `limit` bytes kept throws
// LevelError `tooLong`.
template <typename Take>
std::string readBounded(int fd, const std::string& path, std::size_t limit,
                        const std::string& tooLong, Take take) {
    std::string text;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw LevelError::cannotOpen(path);
        if (n == 0) return text;
        const Taken taken = take(buf, static_cast<std::size_t>(n));
        if (text.size() + taken.kept > limit) throw LevelError(tooLong);
        text.append(buf, taken.kept);
        if (!taken.more) return text;
    }
}

}  // namespace

std::string readMapInput(const std::string& path) {
    if (!isStandardInput(path)) return loadMapText(path);
    LineEndCounter counter;
    // The same bound and message as for a map file.
    return readBounded(STDIN_FILENO, path, kMaxMapTextBytes, LevelError::cannotOpen(path).what(),
                       [&](const char* bytes, std::size_t size) {
                           const std::size_t kept = counter.feed(bytes, size);
                           return Taken{kept, !counter.done()};
                       });
}

std::string readCodeInput(const std::string& path) {
    const auto all = [](const char*, std::size_t size) { return Taken{size, true}; };
    if (isStandardInput(path)) {
        return readBounded(STDIN_FILENO, path, kMaxCode,
                           "The level code on standard input is longer than 1 MiB", all);
    }
    const Fd fd(openForReading(path));
    requireRegularFile(fd, path);
    return readBounded(fd.get(), path, kMaxCode,
                       "The level code in " + path + " is longer than 1 MiB", all);
}

}  // namespace trellin
