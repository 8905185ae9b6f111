// SPDX-License-Identifier: MIT
#include "convert/conversion.h"

#include <algorithm>

#include "convert/field_png.h"
#include "convert/input.h"
#include "convert/terminal_text.h"
#include "level/checks/level_findings.h"
#include "level/checks/reach.h"
#include "level/formats/level_code.h"
#include "level/formats/map_format.h"
#include "level/formats/segment_list.h"
#include "level/plain/field_text.h"
#include "level/play/route.h"

namespace trellin {
namespace {

Converted findingLines(const std::string& path, bool reach) {
    Converted out;
    // A map pack's file names reach the terminal as its errors do: controls as escapes.
    const std::string name = visibleControls(path);
    const std::vector<LevelFinding> findings = levelFindings(readInputMap(path), reach);
    for (const LevelFinding& finding : findings) {
        out.bytes += name + ": " + finding.text + "\n";
        // Once set, the flag stays set: a failing finding followed by one that does not fail still
        // fails the map.
        out.failsCheck = out.failsCheck || finding.fails;
    }
    out.verdict = verdictOf(findings);
    return out;
}

// Why a level has no route: the first of the most severe reach findings, or, with no single
// player figure, plain check's finding about that.
std::string noRouteReason(const MapGrid& grid, const std::vector<LevelFinding>& findings) {
    const std::vector<ReachFinding> reach = checkReach(grid);
    const ReachFinding* worst = nullptr;
    for (const ReachFinding& f : reach) {
        // The strict comparison keeps the first finding of the highest severity: a later equal one
        // does not displace it. This relies on Severity's enumerators standing in rising order.
        // `worst` points into `reach`, which must stay unchanged until the text is taken.
        if (f.severity != ReachFinding::Severity::Certain &&
            (worst == nullptr || f.severity > worst->severity)) {
            worst = &f;
        }
    }
    if (worst != nullptr) return worst->text();
    return findings.empty() ? "no winning walk found" : findings.front().text;
}

Converted routeLine(const std::string& path) {
    const MapGrid grid = readInputMap(path);
    Converted out;
    out.bytes = visibleControls(path) + ": ";
    if (const auto route = winningRoute(grid)) {
        out.bytes += std::to_string(route->size()) + (route->size() == 1 ? " move" : " moves");
        // Three moves read ": a b c" after the count; an empty route skips the loop and leaves "0
        // moves" with no colon.
        for (std::size_t k = 0; k < route->size(); ++k) {
            out.bytes += k == 0 ? ": " : " ";
            out.bytes += moveName((*route)[k]);
        }
    } else {
        // The true asks for the reach findings whether or not --reach was given.
        const std::vector<LevelFinding> findings = levelFindings(grid, true);
        out.bytes += "no route: " + noRouteReason(grid, findings);
        // No route and no finding at all still fails, because nothing accounts for the missing
        // walk. With findings, one of them has to be a failing one, so a map without a route
        // passes when `fails` is false throughout.
        out.failsCheck = findings.empty() || std::any_of(findings.begin(), findings.end(),
                                                         [](const auto& f) { return f.fails; });
    }
    out.bytes += "\n";
    return out;
}

}  // namespace

// The one-value returns fill only `bytes` and leave failsCheck false and the verdict Clean, so for
// those commands a failure can surface only as an exception.
Converted convertInput(const Options& options, const std::string& path) {
    switch (options.command) {
        case Subcommand::Level:
            return {levelCode(readInputMap(path))};
        case Subcommand::Segments:
            return {segmentList(readInputMap(path))};
        case Subcommand::Render:
            return {fieldPng(readInputMapText(path), {options.scale, options.size})};
        case Subcommand::Decode:
            return {formatMap(decodeLevelCode(readCodeInput(path)))};
        case Subcommand::Check:
            return findingLines(path, options.reach);
        case Subcommand::Route:
            return routeLine(path);
        case Subcommand::Text:
            return {fieldText(readInputMap(path))};
        case Subcommand::Diff:
        case Subcommand::Sheet:
            return {};
    }
    return {};
}

// planJobs() appends this to the input's stem, which loses only its last extension: decoding
// a.seg.txt into out/ gives out/a.seg.trq. The view points at string literals, so it stays valid
// after the call.
std::string_view resultSuffix(Subcommand command) {
    switch (command) {
        case Subcommand::Level:
            return ".txt";
        case Subcommand::Segments:
            return ".seg.txt";
        case Subcommand::Render:
            return ".png";
        case Subcommand::Decode:
            return ".trq";
        case Subcommand::Text:
            return ".field.txt";
        case Subcommand::Check:
        case Subcommand::Route:
        case Subcommand::Diff:
        case Subcommand::Sheet:
            return {};
    }
    return {};
}

}  // namespace trellin
