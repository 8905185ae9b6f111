// SPDX-License-Identifier: MIT
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

// Starts the program at TRELLIN_CONVERT_PATH, feeds its standard input and collects its exit
// status and both output streams. A test describes the input with piped, stdinFrom or environment,
// or takes the default, and hands it to runConvert. That spawns the child, writes the piped bytes,
// polls until it ends and then reads the outputs back from files in a temporary folder. Because
// the outputs go to files and not pipes, a child that prints a lot does not block while the parent
// is still writing.
extern char** environ;

// Runs the built trellin-convert as a separate process, the way scripts use it.

struct RunResult {
    int status = -1;  // exit status; -1 when it was killed or timed out
    std::string out;
    std::string err;
};

struct RunInput {
    std::optional<std::string> stdinBytes;        // through a pipe
    bool keepStdinOpen = false;                   // the pipe's writer stays open until the end
    std::string stdinPath = "/dev/null";          // used without stdinBytes
    std::optional<std::vector<std::string>> env;  // nothing: this process's environment
};

inline RunInput piped(std::string bytes, bool keepOpen = false) {
    RunInput in;
    in.stdinBytes = std::move(bytes);
    in.keepStdinOpen = keepOpen;
    return in;
}

inline RunInput stdinFrom(std::string path) {
    RunInput in;
    in.stdinPath = std::move(path);
    return in;
}

inline RunInput environment(std::vector<std::string> env) {
    RunInput in;
    in.env = std::move(env);
    return in;
}

inline RunResult runConvert(const std::vector<std::string>& args, const RunInput& input = {}) {
    TempDir io;
    const std::string outPath = io.file("out");
    const std::string errPath = io.file("err");

    ::signal(SIGPIPE, SIG_IGN);  // a child that exits early must not end the test
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input.stdinBytes) {
        if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        // The child must not keep a copy of the writing end: it would then never see the end of
        // its own input, even after the parent closes the pipe.
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.stdinPath.c_str(), O_RDONLY,
                                         0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argStrings = {TRELLIN_CONVERT_PATH};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // argv holds pointers into argStrings, so that vector must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    // An empty list in env starts the child with no variables; an unset env passes on environ
    // instead.
    std::vector<std::string> envStrings = input.env.value_or(std::vector<std::string>{});
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                               input.env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + argStrings[0]);

    if (input.stdinBytes) {
        ::close(pipeFds[0]);
        const std::string& bytes = *input.stdinBytes;
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(pipeFds[1], bytes.data() + done, bytes.size() - done);
            // With SIGPIPE ignored, writing to a child that has gone returns -1; the loop stops
            // and the exit status tells the rest.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Closing the writer is what gives the child its end of input.
        if (!input.keepStdinOpen) ::close(pipeFds[1]);
    }

    RunResult result;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // WNOHANG returns 0 while the child still runs, so this polls every 5 ms until it ends or 30
    // seconds pass.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (input.stdinBytes && input.keepStdinOpen) ::close(pipeFds[1]);
    // A child ended by a signal, the SIGKILL above included, has no exit status, so result.status
    // stays -1.
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readBytes(outPath);
    result.err = readBytes(errPath);
    return result;
}
