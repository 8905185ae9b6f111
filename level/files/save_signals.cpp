// SPDX-License-Identifier: MIT
#include "level/files/save_signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace trellin {
namespace {

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Everything the handler touches is preallocated and lock-free: it may run between any two
// instructions of a save, on any thread.
char gTempPath[PATH_MAX];
std::atomic<bool> gArmed{false};
// -1: signals act at once; 0: held back, none arrived; > 0: the signal held back.
std::atomic<int> gHeld{-1};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void removeTempFile() {
    if (gArmed.exchange(false)) ::unlink(gTempPath);
}

[[noreturn]] void endBySignal(int signo) {
    removeTempFile();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, nullptr);
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signo);
    ::_exit(128 + signo);  // not reached: the default action of these signals ends the program
}

void onFatalSignal(int signo) {
    const int savedErrno = errno;
    int expected = 0;
    if (gHeld.compare_exchange_strong(expected, signo) || expected > 0) {
        errno = savedErrno;
        return;
    }
    endBySignal(signo);
}

}  // namespace

void installSaveSignalHandling() {
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_RESTART;
    ::sigemptyset(&sa.sa_mask);
    for (int s : kFatalSignals) ::sigaddset(&sa.sa_mask, s);
    for (int s : kFatalSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &sa, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

namespace save_signals {

Deferral::Deferral() { gHeld.store(0); }

Deferral::~Deferral() {
    const int signo = gHeld.exchange(-1);
    if (signo > 0) endBySignal(signo);
}

bool arm(const std::string& path) {
    if (path.size() >= sizeof gTempPath) return false;
    std::memcpy(gTempPath, path.c_str(), path.size() + 1);
    gArmed.store(true);
    return true;
}

void disarm() { gArmed.store(false); }

}  // namespace save_signals
}  // namespace trellin
