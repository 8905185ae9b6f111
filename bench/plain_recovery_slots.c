// SPDX-License-Identifier: MIT
/* The floor for a recovery copy's write: a plain C program that keeps one file open, sized
 * once for two slots, and writes a copy's bytes into the slots by turns, each behind a header
 * of the same layout as Trellin's (a mark, the generation, the length, a CRC-32 of those and
 * the bytes, four zero bytes), with pwritev and fdatasync and no other system call.
 * plain_slot_write() is also linked into the benchmarks that measure beside it.
 * Usage: plain_recovery_slots FILE COPY WRITES (prints the CPU time per write) */
#define _GNU_SOURCE
#include "bench/plain_recovery_slots.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <unistd.h>
#include <zlib.h>

enum { kHeader = 48 };

int plain_slot_write(int fd, size_t slot_size, int slot, uint64_t generation, const char* bytes,
                     size_t size) {
    if (kHeader + size > slot_size) return -1;
    unsigned char header[kHeader] = {0};
    memcpy(header, "Trellin recovery slot 1\n", 24);
    for (int i = 0; i < 8; ++i) header[24 + i] = (unsigned char)(generation >> (8 * i));
    for (int i = 0; i < 8; ++i) header[32 + i] = (unsigned char)((uint64_t)size >> (8 * i));
    uLong crc = crc32(crc32(0L, Z_NULL, 0), header, 40);
    crc = crc32(crc, (const Bytef*)bytes, (uInt)size);
    for (int i = 0; i < 4; ++i) header[40 + i] = (unsigned char)(crc >> (8 * i));
    struct iovec parts[2] = {{header, kHeader}, {(void*)bytes, size}};
    const off_t at = (off_t)(slot_size * (size_t)slot);
    return pwritev(fd, parts, 2, at) == (ssize_t)(kHeader + size) && fdatasync(fd) == 0 ? 0 : -1;
}

int plain_slot_file(const char* path, size_t slot_size) {
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    char* zeros = calloc(2, slot_size);
    const int ok = zeros && pwrite(fd, zeros, 2 * slot_size, 0) == (ssize_t)(2 * slot_size) &&
                   fsync(fd) == 0;
    free(zeros);
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

#ifndef PLAIN_RECOVERY_SLOTS_NO_MAIN
int main(int argc, char** argv) {
    if (argc != 4) return 2;
    FILE* in = fopen(argv[2], "rb");
    if (!in) return 1;
    static char copy[1 << 20];
    const size_t size = fread(copy, 1, sizeof copy, in);
    fclose(in);
    const int writes = atoi(argv[3]);
    const size_t slot_size = (2 * (kHeader + size) + 4095) / 4096 * 4096;
    const int fd = plain_slot_file(argv[1], slot_size);
    if (fd < 0) return 1;
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    for (int n = 0; n < writes; ++n) {
        if (plain_slot_write(fd, slot_size, n % 2, (uint64_t)n + 1, copy, size) != 0) return 1;
    }
    getrusage(RUSAGE_SELF, &after);
    const double used = (double)(after.ru_utime.tv_sec - before.ru_utime.tv_sec) * 1e6 +
                        (double)(after.ru_utime.tv_usec - before.ru_utime.tv_usec) +
                        (double)(after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1e6 +
                        (double)(after.ru_stime.tv_usec - before.ru_stime.tv_usec);
    printf("%.1f us CPU per write\n", used / writes);
    return close(fd) == 0 ? 0 : 1;
}
#endif
