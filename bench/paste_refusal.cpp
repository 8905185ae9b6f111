// SPDX-License-Identifier: MIT
// Reads one large clipboard text as a paste would and prints what it says; run under
// /usr/bin/time -v for the time and the peak memory of one refusal.
// Usage: paste_refusal newlines|commas|rows|blanks BYTES
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "level/grid/region.h"
#include "level/text/level_error.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: paste_refusal newlines|commas|rows|blanks BYTES\n");
        return 2;
    }
    const std::string_view kind = argv[1];
    const std::size_t bytes = std::strtoull(argv[2], nullptr, 10);
    std::string text;
    if (kind == "newlines") {
        text.assign(bytes, '\n');
    } else if (kind == "commas") {
        text.assign(bytes, ',');
    } else if (kind == "blanks") {
        text.assign(bytes, ' ');
    } else if (kind == "rows") {
        text.reserve(bytes);
        while (text.size() + 2 <= bytes) text += "1\n";
    } else {
        std::fprintf(stderr, "paste_refusal: unknown kind %s\n", argv[1]);
        return 2;
    }
    try {
        const trellin::Block block = trellin::parseBlockText(text);
        std::printf("a block of %d by %d\n", block.width, block.height);
    } catch (const trellin::LevelError& e) {
        std::printf("%s\n", e.what());
    }
    return 0;
}
