#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "level/map_grid.h"

namespace trellin {

// The editor's own save format: the cells of columns and rows 1..21, row by row, one
// decimal number per line, every line ending in CR LF. Line n holds cell
// (n % 21 + 1, n / 21 + 1).

inline constexpr int kMapFileLines = MapGrid::kStored * MapGrid::kStored;  // 441

// The most a map file may hold up to the end of its 441st line. Saved maps are a few
// kilobytes; anything near this is no map, and reading on would cost seconds and gigabytes.
inline constexpr std::size_t kMaxMapTextBytes = std::size_t{16} << 20;

// The whole text of the map file of `grid`.
std::string mapFileText(const MapGrid& grid);

// Writes the map file of `grid` to `path` with saveFileSafely(), whose errors it throws.
void writeMapFile(const std::string& path, const MapGrid& grid);

// The text of the file at `path`, read up to the end of its 441st line: whatever follows
// is never read, so time and memory stay bounded however long the file is. Throws
// LevelError "Cannot open file <path>" for a path that is missing, unreadable or not a
// regular file (a folder, a FIFO or a device is never read from), and for a file whose
// first 441 lines exceed kMaxMapTextBytes.
std::string loadMapText(const std::string& path);

// The same read from an open descriptor (a pipe or standard input too), which it leaves
// open; `name` stands for it in the error message.
std::string readMapStream(int fd, const std::string& name);

// Called with each cell right after the reader has visited it.
using CellVisitor = std::function<void(int x, int y)>;

// Reads `text` into `grid`. Lines end at CR LF, a lone CR or a lone LF. For each of the
// 441 cells in file order, a non-empty line sets the cell and an empty or missing one
// leaves it as it was; then `visit` gets the cell. Lines past the 441st are ignored.
// A line that does not convert throws LevelError "'<line>' is not a valid integer value"
// before that cell is touched or visited.
void readMapText(std::string_view text, MapGrid& grid, const CellVisitor& visit = {});

// loadMapText() then readMapText().
void readMapFile(const std::string& path, MapGrid& grid, const CellVisitor& visit = {});

// The number on one map file line: leading spaces, then an optional sign and decimal
// digits in -2147483648..2147483647, or "$" and hexadecimal digits up to FFFFFFFF taken as
// a 32-bit pattern; nothing after the digits. Nothing for any other text.
std::optional<std::int32_t> parseCellValue(std::string_view line);

}  // namespace trellin
