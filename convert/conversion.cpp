// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include "convert/field_png.h"
#include "convert/input.h"
#include "convert/terminal_text.h"
#include "level/checks/level_findings.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/formats/segment_list.h"

namespace trellin {
namespace {

Converted findingLines(const std::string& path, bool reach) {
    Converted out;
    // A map pack's file names reach the terminal as its errors do: controls as escapes.
    const std::string name = visibleControls(path);
    for (const LevelFinding& finding : levelFindings(readInputMap(path), reach)) {
        out.bytes += name + ": " + finding.text + "\n";
        out.failsCheck = out.failsCheck || finding.fails;
    }
    return out;
}

}  // namespace

Converted convertInput(const Options& options, const std::string& path) {
    switch (options.command) {
        case Command::Level:
            return {levelCode(readInputMap(path))};
        case Command::Segments:
            return {segmentList(readInputMap(path))};
        case Command::Render:
            return {fieldPng(readInputMapText(path), {options.scale, options.size})};
        case Command::Decode:
            return {formatMap(decodeLevelCode(readCodeInput(path)))};
        case Command::Check:
            return findingLines(path, options.reach);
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
        case Command::Check:
            return {};
    }
    return {};
}

}  // namespace trellin
