// SPDX-License-Identifier: MIT
// How trellin-convert's -o saves: the shared table of save cases through the real program,
// outputs that are no regular file, and signals that arrive in the middle of a batch.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "tests/convert/run_convert.h"
#include "tests/support/random_map.h"
#include "tests/support/save_cases.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

struct Launch {
    bool asNobody = false;
    rlim_t sizeLimit = 0;  // 0: none
};

// Starts trellin-convert with every signal at its default action, so that only what the
// program sets up itself protects it; standard error goes to `errPath`.
pid_t startConvert(const std::vector<std::string>& args, const std::string& errPath,
                   const Launch& launch = {}) {
    std::vector<std::string> argStrings = {TRELLIN_CONVERT_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errFd < 0) throw std::runtime_error("cannot open " + errPath);
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int s = 1; s < NSIG; ++s) {
            if (s != SIGKILL && s != SIGSTOP) ::signal(s, SIG_DFL);
        }
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        const rlimit lim{launch.sizeLimit, launch.sizeLimit};
        if (launch.sizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(120);
        const rlimit noCore{0, 0};  // SIGQUIT would leave a core file beside the results
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (launch.asNobody && !save_cases::becomeNobody()) ::_exit(121);
        ::alarm(30);  // a hang guard, kept across exec
        ::execv(argv[0], argv.data());
        ::_exit(122);
    }
    ::close(errFd);
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(ConvertSave, SaveCasesThroughTheProgram) {
    TempDir inputs;
    ASSERT_EQ(::chmod(inputs.path().c_str(), 0777), 0);
    const std::string code = inputs.file("code.txt");
    writeBytes(code, levelCode(MapGrid{}));
    ASSERT_EQ(::chmod(code.c_str(), 0644), 0);
    // decode writes the map file of the code: 441 lines, 1,323 bytes.
    save_cases::runAll({formatMap(MapGrid{}), [&](const save_cases::SaveRequest& r) {
                            const std::string err = inputs.file("err");
                            const int status = waitFor(startConvert(
                                {"decode", "-o", r.path, code}, err, {r.asNobody, r.sizeLimit}));
                            std::string message = readBytes(err);
                            if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && message.empty()) {
                                return std::string();
                            }
                            if (WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
                                message.ends_with(".\n")) {
                                return message.substr(0, message.size() - 2);
                            }
                            return "(status " + std::to_string(status) + ") " + message;
                        }});
}

TEST(ConvertSave, OutputsThatAreNoRegularFileAreWrittenDirectly) {
    TempDir dir;
    writeBytes(dir.file("a.trq"), formatMap(MapGrid{}));
    const std::string expected = levelCode(MapGrid{});

    RunResult r = runConvert({"level", "-o", "/dev/null", dir.file("a.trq")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // runConvert's standard output is a file; it is written through, not replaced.
    r = runConvert({"level", "-o", "/dev/stdout", dir.file("a.trq")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);

    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading, the FIFO takes the result without blocking the writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    r = runConvert({"level", "-o", fifo, dir.file("a.trq")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::string got(expected.size() + 10, '\0');
    const ssize_t n = ::read(reader, got.data(), got.size());
    ::close(reader);
    got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"a.trq", "fifo"}));
}

// Everything the open descriptor reads from its start, as a thumbnail service reads its
// output file.
std::string readThrough(int fd) {
    std::string bytes;
    char buf[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0) return bytes;
        bytes.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

// A reader holds the output file open while the program writes it: with --in-place it reads
// the result through its descriptor; without, the result replaces the file and the reader
// keeps the old bytes. A failed write in place puts the old bytes back.
TEST(ConvertSave, InPlaceWritesIntoTheFileAReaderHoldsOpen) {
    TempDir dir;
    std::mt19937 rng(3);
    writeBytes(dir.file("a.trq"), formatMap(randomMaterialMap(rng, 6)));
    const RunResult plain = runConvert({"render", "--size", "128", dir.file("a.trq")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string picture = plain.out;
    const std::string old = "old bytes, longer than nothing";

    struct Case {
        bool inPlace;
        rlim_t sizeLimit;  // 0: none
        std::string heldReads, pathReads, err;
    };
    const Case cases[] = {
        {true, 0, picture, picture, ""},
        {false, 0, old, picture, ""},
        {true, 100, old, old, "Stream write error.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inPlace ? "--in-place" : "plain -o") + ", size limit " +
                     std::to_string(c.sizeLimit));
        const std::string out = dir.file("thumb.png");
        writeBytes(out, old);
        const int held = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        struct stat before {};
        ASSERT_EQ(::fstat(held, &before), 0);
        std::vector<std::string> args = {"render", "--size", "128", "-o", out, dir.file("a.trq")};
        if (c.inPlace) args.insert(args.begin() + 1, "--in-place");
        const int status = waitFor(startConvert(args, dir.file("err"), {false, c.sizeLimit}));
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.err.empty() ? 0 : 1);
        EXPECT_EQ(readBytes(dir.file("err")), c.err);
        EXPECT_EQ(readThrough(held), c.heldReads);
        EXPECT_EQ(readBytes(out), c.pathReads);
        struct stat after {};
        ASSERT_EQ(::stat(out.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
        EXPECT_EQ(after.st_mode, before.st_mode);
        ::close(held);
        EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"a.trq", "err", "thumb.png"}));
    }
}

bool isCompletePng(const std::string& path) {
    const std::string bytes = readBytes(path);
    return bytes.starts_with("\x89PNG") && bytes.ends_with(std::string("IEND\xae\x42\x60\x82", 8));
}

// Waits until the `nth` temporary file appears in the folder watched by `watch`, or the
// program ends; false when it ended or 5 s passed.
bool waitForTempFile(int watch, int nth, pid_t pid) {
    int seen = 0;
    alignas(inotify_event) char buf[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::read(watch, buf, sizeof buf);
        if (n <= 0) {
            siginfo_t info{};
            if (::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->len > 0 && std::string_view(e->name).starts_with(".trellin-") && ++seen == nth) {
                return true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return false;
}

// A batch rendering 400 maps, stopped by a signal: either the moment its nth temporary file
// appears, the riskiest time, or after a delay. Every run must end by that signal and leave
// only complete pictures. Forty maps took about 285 ms, so on a quick machine the 250 ms run
// found the batch already ended: the batch is ten times that.
TEST(ConvertSave, SignalsDuringABatchLeaveNoTemporaryFile) {
    TempDir dir;
    std::mt19937 rng(9);
    std::vector<std::string> args = {"render", "--scale", "8", "-o", dir.file("out/")};
    fs::create_directory(dir.path() / "maps");
    fs::create_directory(dir.path() / "out");
    constexpr int kMaps = 400;
    for (int i = 0; i < kMaps; ++i) {
        args.push_back(dir.file("maps/m" + std::to_string(i) + ".trq"));
        writeBytes(args.back(), formatMap(randomMaterialMap(rng, 6)));
    }
    struct Run {
        int nthTempFile;  // 0: after `delayMs` instead
        int delayMs;
    };
    const Run runs[] = {{1, 0}, {3, 0}, {7, 0}, {0, 2}, {0, 60}, {0, 250}};
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        for (const Run& run : runs) {
            SCOPED_TRACE("signal " + std::to_string(sig) + ", temporary file " +
                         std::to_string(run.nthTempFile) + ", " + std::to_string(run.delayMs) +
                         " ms");
            for (const auto& e : fs::directory_iterator(dir.path() / "out")) fs::remove(e.path());
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(::inotify_add_watch(watch, dir.file("out").c_str(), IN_CREATE), 0);
            const pid_t pid = startConvert(args, dir.file("err"));
            if (run.nthTempFile > 0) {
                EXPECT_TRUE(waitForTempFile(watch, run.nthTempFile, pid));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(run.delayMs));
            }
            ::kill(pid, sig);
            const int status = waitFor(pid);
            ::close(watch);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
            int pictures = 0;
            for (const std::string& name : listing(dir.path() / "out")) {
                EXPECT_TRUE(name.ends_with(".png") && name[0] != '.') << name;
                EXPECT_TRUE(isCompletePng(dir.file("out/" + name))) << name;
                ++pictures;
            }
            EXPECT_LT(pictures, kMaps);  // stopped mid-batch
            EXPECT_EQ(readBytes(dir.file("err")), "");
        }
    }
}

}  // namespace
}  // namespace trellin
