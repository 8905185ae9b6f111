// SPDX-License-Identifier: MIT
// The map file reader on arbitrary bytes. Every input must either fill the grid or stop with
// the reader's own message at the first bad line; the outcome must agree with an independent
// reading of the same bytes, and reading from a file must see exactly the same text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/files/map_input.h"
#include "level/formats/map_format.h"
#include "level/text/level_error.h"

namespace {

using trellin::MapGrid;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "map_reader_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

struct Line {
    std::size_t begin;  // offset of the line's first byte
    std::string_view text;
};

// The lines of `text`, split without the library: CR LF is one end, any other CR or LF is
// one. Stops after `limit` lines.
std::vector<Line> splitLines(std::string_view text, std::size_t limit) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < limit) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.push_back({pos, text.substr(pos)});
            pos = text.size();
            break;
        }
        lines.push_back({pos, text.substr(pos, end - pos)});
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Offset just past the end of line `count`, or the text's size when it has fewer lines.
std::size_t endOfLines(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) return text.size();
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return pos;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A second, deliberately different reading of one line: strip leading zeros and compare
// digit strings instead of accumulating.
std::optional<std::int32_t> referenceValue(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    line.remove_prefix(i);
    if (line.empty()) return std::nullopt;
    const bool hex = line[0] == '$';
    bool negative = false;
    if (hex) {
        line.remove_prefix(1);
    } else if (line[0] == '+' || line[0] == '-') {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    if (line.empty()) return std::nullopt;
    for (const char c : line) {
        if (hex ? !isHex(c) : (c < '0' || c > '9')) return std::nullopt;
    }
    const std::size_t first = line.find_first_not_of('0');
    const std::string digits(first == std::string_view::npos ? "0" : line.substr(first));
    if (hex) {
        if (digits.size() > 8) return std::nullopt;
        return static_cast<std::int32_t>(std::strtoul(digits.c_str(), nullptr, 16));
    }
    if (digits.size() > 10) return std::nullopt;
    const long long magnitude = std::strtoll(digits.c_str(), nullptr, 10);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// A start grid with a distinct value in every cell, so that a cell the reader skips or
// writes by mistake shows.
MapGrid startGrid() {
    MapGrid g;
    for (int y = 1; y <= MapGrid::kSize; ++y) {
        for (int x = 1; x <= MapGrid::kSize; ++x) g.set(x, y, 1'000'000 + 100 * y + x);
    }
    return g;
}

struct Outcome {
    MapGrid grid = startGrid();
    int visits = 0;
    std::optional<std::string> error;
};

Outcome read(std::string_view text) {
    Outcome out;
    try {
        trellin::parseMap(text, out.grid, [&](int x, int y) {
            const int n = out.visits++;
            check(x == n % 21 + 1 && y == n / 21 + 1, "cells visited out of file order");
        });
    } catch (const trellin::LevelError& e) {
        out.error = e.what();
    }
    return out;
}

// Writes `text` to a fresh temporary file and loads it back through the file reader.
std::string loadThroughFile(std::string_view text) {
    char path[] = "/tmp/map_reader_fuzz.XXXXXX";
    const int fd = ::mkstemp(path);
    check(fd >= 0, "cannot make a temporary file");
    check(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()),
          "cannot write the temporary file");
    ::close(fd);
    std::string loaded;
    try {
        loaded = trellin::readMapText(path);
    } catch (const trellin::LevelError&) {
        ::unlink(path);
        fail("a readable regular file was refused");
    }
    ::unlink(path);
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<Line> lines = splitLines(text, trellin::kMapFileLines);

    // What the reader must do, worked out line by line.
    MapGrid expected = startGrid();
    std::optional<std::size_t> bad;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].text.empty()) continue;
        const std::optional<std::int32_t> value = referenceValue(lines[n].text);
        check(value == trellin::parseCell(lines[n].text), "line value differs from reference");
        if (!value) {
            bad = n;
            break;
        }
        expected.set(static_cast<int>(n % 21 + 1), static_cast<int>(n / 21 + 1), *value);
    }

    const Outcome first = read(text);
    const Outcome second = read(text);
    check(first.grid == second.grid && first.error == second.error && first.visits == second.visits,
          "two reads of the same bytes differ");
    check(first.grid == expected, "grid differs from the line-by-line reading");

    if (bad) {
        check(first.error.has_value(), "a bad line was read without an error");
        check(*first.error == trellin::LevelError::invalidInteger(lines[*bad].text).what(),
              "error message is not the bad line's");
        check(first.visits == static_cast<int>(*bad), "cells visited past the bad line");
        // The same bytes cut where the bad line begins read cleanly to the same cells.
        const Outcome cut = read(text.substr(0, lines[*bad].begin));
        check(!cut.error.has_value(), "the text before a bad line fails on its own");
        check(cut.grid == first.grid, "cells before the bad line differ from a read of the cut");
    } else {
        check(!first.error.has_value(), "an error without a bad line");
        check(first.visits == trellin::kMapFileLines, "not every cell was visited");
    }

    // Through a file, the reader sees the text up to the end of line 441 and nothing more.
    // Files are slow next to the rest, so only some inputs take this road.
    if (size > 0 && data[0] % 8 == 0) {
        const std::string loaded = loadThroughFile(text);
        check(loaded.size() <= text.size() && text.substr(0, loaded.size()) == loaded,
              "the loaded text is not a prefix of the file");
        const std::size_t want = endOfLines(text, trellin::kMapFileLines);
        // The last end may be a CR whose LF was left unread: both read alike.
        check(loaded.size() == want ||
                  (loaded.size() + 1 == want && text[want - 1] == '\n' && text[want - 2] == '\r'),
              "the loaded text stops at the wrong place");
        const Outcome fromFile = read(loaded);
        check(fromFile.grid == first.grid && fromFile.error == first.error,
              "reading the loaded text differs from reading the bytes");
    }
    return 0;
}
