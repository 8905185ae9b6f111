// SPDX-License-Identifier: MIT
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

// Runs `body` in a child process and returns the text it produced, so that a test can give
// up privileges or enter its own mount namespace without touching the test process. A
// child that crashes or runs past `seconds` yields a text saying so.
inline std::string runInChild(const std::function<std::string()>& body, unsigned seconds = 60) {
    int fds[2];
    if (::pipe(fds) != 0) return "(pipe failed)";
    const pid_t pid = ::fork();
    if (pid < 0) return "(fork failed)";
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(seconds);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("(unexpected exception: ") + e.what() + ")";
        }
        const ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        return "(child killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child failed)";
    return out;
}
