// SPDX-License-Identifier: MIT
/* The floor for a batch `trellin-convert level -o DIR/ MAP...`: a plain C program that reads
 * each regular map file once and saves the level code of its 400 field cells the safe
 * way (a temporary file beside the result, written, flushed, given 0666 less the umask, renamed
 * over it, and the folder flushed), with the system calls that needs and no others.
 * Usage: plain_level_batch DIR MAP... */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int convert(const char* map, const char* dir, mode_t mode) {
    int in = open(map, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return 1;
    struct stat st;
    static char text[1 << 16];
    ssize_t size = 0;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode) ||
        (size = read(in, text, sizeof text - 1)) < 0) {
        close(in);
        return 1;
    }
    close(in);
    text[size] = '\0';

    static long cells[441];
    int n = 0;
    for (char* p = text; n < 441 && *p;) {
        char* end;
        cells[n++] = strtol(p, &end, 10);
        p = end;
        while (*p == '\r' || *p == '\n') ++p;
    }
    /* The level code: field cells row by row; a run as "value+20,count," chunks of 121. */
    long f[401];
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) f[1 + y * 20 + x] = cells[y * 21 + x];
    char line[8192];
    size_t used = 0;
    for (int j = 1; j <= 400; ++j) {
        if (j == 400 || f[j] != f[j + 1]) {
            used += (size_t)snprintf(line + used, sizeof line - used, "%ld,", f[j]);
            continue;
        }
        int count = 1;
        while (j < 400 && f[j] == f[j + 1]) {
            if (++count > 120) {
                used += (size_t)snprintf(line + used, sizeof line - used, "%ld,121,", f[j] + 20);
                count = 0;
            }
            ++j;
        }
        used += (size_t)snprintf(line + used, sizeof line - used, "%ld,%d,", f[j] + 20, count);
    }

    const char* base = strrchr(map, '/');
    base = base ? base + 1 : map;
    char target[4096], temp[4096];
    snprintf(target, sizeof target, "%s/%.*s.txt", dir, (int)(strcspn(base, ".")), base);
    snprintf(temp, sizeof temp, "%s/.plain-XXXXXX", dir);
    int out = mkostemp(temp, O_CLOEXEC);
    if (out < 0) return 1;
    if (write(out, line, used) != (ssize_t)used || fsync(out) != 0 || fchmod(out, mode) != 0 ||
        close(out) != 0 || rename(temp, target) != 0) {
        unlink(temp);
        return 1;
    }
    int folder = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return 1;
    fsync(folder);
    close(folder);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const mode_t mask = umask(0);
    umask(mask);
    int failed = 0;
    for (int i = 2; i < argc; ++i) failed |= convert(argv[i], argv[1], 0666 & ~mask);
    return failed;
}
