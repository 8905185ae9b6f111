// SPDX-License-Identifier: MIT
#pragma once

// Files that are no map, or barely one, and what reading one gives. The reader's own tests
// and the editor's Open run the same table, each through its own front end.

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/files/map_input.h"
#include "level/formats/map_format.h"
#include "level/grid/map_grid.h"
#include "tests/support/sample_grids.h"
#include "tests/support/temp_dir.h"

namespace trellin {

struct BadMapFile {
    const char* name;
    // Makes the file in `dir` and returns the path to read; throws when it cannot.
    std::function<std::string(const TempDir& dir)> make;
    // The reader's message for `path`, without a closing full stop; "" when the read succeeds.
    std::function<std::string(const std::string& path)> error;
    // Sets the cells the read sets; every other cell keeps what it held.
    std::function<void(MapGrid& grid)> read;
    int visits;  // how many cells the read goes over
    // Where set: the map's lines, CR LF after each, which is all the reader keeps of the file.
    std::optional<std::string> mapText;
};

namespace bad_map_files {

constexpr std::size_t kTenMegabytes = 10u << 20;

inline std::string invalid(const std::string& shown) {
    return "'" + shown + "' is not a valid integer value";
}
inline std::string cannotOpen(const std::string& path) { return "Cannot open file " + path; }
inline std::string noError(const std::string&) { return ""; }
inline void readsNothing(MapGrid&) {}

inline std::string repeat(const std::string& piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

inline std::function<std::string(const TempDir&)> file(const char* name,
                                                       std::function<std::string()> bytes) {
    return [name, bytes](const TempDir& dir) {
        writeBytes(dir.file(name), bytes());
        return dir.file(name);
    };
}

// A file of `bytes` grown to a sparse gigabyte: NUL bytes that take no disk.
inline std::function<std::string(const TempDir&)> sparseGigabyte(std::string bytes) {
    return [bytes](const TempDir& dir) {
        const std::string path = dir.file("sparse.trq");
        writeBytes(path, bytes);
        if (::truncate(path.c_str(), off_t{1} << 30) != 0)
            throw std::runtime_error("cannot grow " + path);
        return path;
    };
}

}  // namespace bad_map_files

inline std::vector<BadMapFile> badMapFiles() {
    using namespace bad_map_files;
    return {
        {"folder",
         [](const TempDir& dir) { return dir.path().string(); },
         cannotOpen,
         readsNothing,
         0,
         {}},
        {"FIFO without a writer",
         [](const TempDir& dir) {
             if (::mkfifo(dir.file("fifo").c_str(), 0666) != 0)
                 throw std::runtime_error("cannot make a FIFO");
             return dir.file("fifo");
         },
         cannotOpen,
         readsNothing,
         0,
         {}},
        {"/dev/zero",
         [](const TempDir&) { return std::string("/dev/zero"); },
         cannotOpen,
         readsNothing,
         0,
         {}},
        {"empty file",
         file("empty.trq", [] { return std::string(); }),
         noError,
         readsNothing,
         kMapFileLines,
         {}},
        {"4,096 NUL bytes",
         file("nul.trq", [] { return std::string(4096, '\0'); }),
         [](const std::string&) { return invalid(repeat("\u2400", 4096)); },
         readsNothing,
         0,
         {}},
        {"one 10 MB line",
         file("line.trq", [] { return std::string(kTenMegabytes, 'x'); }),
         [](const std::string&) { return invalid(std::string(kTenMegabytes, 'x')); },
         readsNothing,
         0,
         {}},
        {"10 MB of blanks before a number",
         file("blanks.trq", [] { return std::string(kTenMegabytes, ' ') + "6\r\n"; }),
         noError,
         [](MapGrid& grid) { grid.set(1, 1, 6); },
         kMapFileLines,
         {}},
        {"a 10 MB 31st line",
         file("long.trq",
              [] {
                  std::string text;
                  for (int n = 0; n < kMapFileLines; ++n)
                      text += (n == 30 ? std::string(kTenMegabytes, '9') : "-2") + "\r\n";
                  return text;
              }),
         [](const std::string&) { return invalid(std::string(kTenMegabytes, '9')); },
         [](MapGrid& grid) {
             for (int n = 0; n < 30; ++n) grid.set(n % 21 + 1, n / 21 + 1, -2);
         },
         30,
         {}},
        {"1 GB sparse file starting with a map", sparseGigabyte(formatMap(materialPatternGrid())),
         noError, [](MapGrid& grid) { grid = materialPatternGrid(); }, kMapFileLines,
         formatMap(materialPatternGrid())},
        {"1 GB sparse file of NUL bytes, no line end in it",
         sparseGigabyte(""),
         cannotOpen,
         readsNothing,
         0,
         {}},
    };
}

}  // namespace trellin
