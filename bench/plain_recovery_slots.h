// SPDX-License-Identifier: MIT
/* The plain C floor of a recovery copy's slot write (plain_recovery_slots.c). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A file at `path` made (or emptied) for two slots of `slot_size` bytes, every byte written
 * and flushed; its descriptor, or -1. */
int plain_slot_file(const char* path, size_t slot_size);

/* Writes `bytes` as slot `slot` (0 or 1) of the open file `fd` with its header, then flushes
 * it with fdatasync. 0, or -1 when it does not fit or a call fails. Not thread-safe. */
int plain_slot_write(int fd, size_t slot_size, int slot, uint64_t generation, const char* bytes,
                     size_t size);

#ifdef __cplusplus
}
#endif
