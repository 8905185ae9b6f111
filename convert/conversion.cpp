#include "convert/conversion.h"

#include "convert/field_png.h"
#include "convert/input.h"
#include "level/level_code.h"
#include "level/map_format.h"
#include "level/segment_list.h"

namespace trellin {
namespace {

// Read as the editor's Open reads: into a fresh grid, stopping at a bad line.
MapGrid openedMap(const std::string& path) {
    MapGrid grid;
    parseMap(readMapInput(path), grid);
    return grid;
}

}  // namespace

std::string convertInput(Command command, const std::string& path, int scale) {
    switch (command) {
        case Command::Level:
            return levelCode(openedMap(path));
        case Command::Segments:
            return segmentList(openedMap(path));
        case Command::Render:
            return fieldPng(readMapInput(path), scale);
        case Command::Decode:
            return formatMap(decodeLevelCode(readCodeInput(path)));
    }
    return {};
}

std::string_view resultSuffix(Command command) {
    switch (command) {
        case Command::Level:
            return ".txt";
        case Command::Segments:
            return ".seg.txt";
        case Command::Render:
            return ".png";
        case Command::Decode:
            return ".trq";
    }
    return {};
}

}  // namespace trellin
