// SPDX-License-Identifier: MIT
/* Times whole processes for bench/convert_startup.sh: several commands run in turn, each
 * round in a rotated order, and each command's median wall time is printed in ms.
 * Usage: startup_timer ROUNDS WARMUP NAME COMMAND... [:: NAME COMMAND...]...
 * A command's standard output and error go to /dev/null; a run that fails stops it. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kMaxCommands = 8, kMaxRounds = 1000 };

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double runOnce(char** argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double start = now();
    pid_t pid;
    if (posix_spawn(&pid, argv[0], &actions, NULL, argv, environ) != 0) {
        fprintf(stderr, "cannot start %s\n", argv[0]);
        exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = now() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s failed (status %d)\n", argv[0], status);
        exit(1);
    }
    return seconds;
}

static int byValue(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    if (argc < 5) return 2;
    const int rounds = atoi(argv[1]), warmup = atoi(argv[2]);
    if (rounds < 1 || rounds > kMaxRounds || warmup < 0) return 2;
    char* names[kMaxCommands];
    char** commands[kMaxCommands];
    int count = 0;
    for (int i = 3; i < argc && count < kMaxCommands;) {
        names[count] = argv[i++];
        commands[count++] = &argv[i];
        while (i < argc && strcmp(argv[i], "::") != 0) ++i;
        if (i < argc) argv[i++] = NULL; /* ends this command's argv */
    }

    static double times[kMaxCommands][kMaxRounds];
    for (int w = 0; w < warmup; ++w) {
        for (int c = 0; c < count; ++c) runOnce(commands[c]);
    }
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < count; ++k) {
            const int c = (r + k) % count;
            times[c][r] = runOnce(commands[c]);
        }
    }
    for (int c = 0; c < count; ++c) {
        qsort(times[c], (size_t)rounds, sizeof(double), byValue);
        const double median = rounds % 2 ? times[c][rounds / 2]
                                         : (times[c][rounds / 2 - 1] + times[c][rounds / 2]) / 2;
        printf("%s %.3f %.3f %.3f\n", names[c], median * 1e3, times[c][0] * 1e3,
               times[c][rounds - 1] * 1e3);
    }
    return 0;
}
