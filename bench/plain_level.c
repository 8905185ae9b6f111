// SPDX-License-Identifier: MIT
/* The yardstick for trellin-convert's start-up: a plain C program that does what a one-file
 * `level` call does at its simplest. It reads a map file's 441 lines, run-length encodes the
 * 400 cells of the field and writes that line to a file.
 * Usage: plain_level MAP OUT */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FILE* in = fopen(argv[1], "rb");
    if (!in) return 1;
    static long cells[441];
    char line[64];
    int n = 0;
    while (n < 441 && fgets(line, sizeof line, in)) cells[n++] = strtol(line, NULL, 10);
    fclose(in);

    FILE* out = fopen(argv[2], "wb");
    if (!out) return 1;
    long value = 0;
    int run = 0;
    for (int i = 0; i < 441; ++i) {
        if (i % 21 == 20 || i >= 420) continue; /* column and row 21 */
        if (run > 0 && cells[i] != value) {
            fprintf(out, "%ld,%d,", value, run);
            run = 0;
        }
        value = cells[i];
        ++run;
    }
    fprintf(out, "%ld,%d,", value, run);
    return fclose(out) == 0 ? 0 : 1;
}
