// SPDX-License-Identifier: MIT
// The reach check on the map reader's inputs: the map a text reads to (up to a bad line, as
// the editor keeps it), and the same bytes taken as palette materials, one byte a cell, for
// fields that look like levels. Whatever the cells hold, the check must end, agree with
// itself and give its findings in the order and shape its contract says. A level the check
// finds winnable without digging has a winning route, which the play-test engine must win
// by; any other has none. The engine, driven by the input's bytes as moves, must keep the
// player in the field and out of solid cells.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "level/checks/reach.h"
#include "level/formats/map_format.h"
#include "level/grid/material.h"
#include "level/play/play.h"
#include "level/play/route.h"
#include "level/text/level_error.h"

namespace {

using trellin::Cell;
using trellin::MapGrid;
using trellin::ReachFinding;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "map_reach_fuzz: %s\n", what);
    std::abort();
}

void checkRoute(const MapGrid& grid, const std::vector<ReachFinding>& findings) {
    const bool winnable = std::any_of(findings.begin(), findings.end(), [](const ReachFinding& f) {
        return (f.kind == ReachFinding::Kind::WayOut || f.kind == ReachFinding::Kind::FromStart) &&
               f.severity == ReachFinding::Severity::Certain;
    });
    const auto route = trellin::winningRoute(grid);
    check(route.has_value() == winnable,
          "a route for a level not winnable without digging, or "
          "none for one that is");
    if (!route) return;
    trellin::Play play(grid);
    for (const trellin::Move m : *route) {
        check(play.outcome() == trellin::Play::Outcome::Playing, "a route going on after play");
        check(m != trellin::Move::DigLeft && m != trellin::Move::DigRight, "a route that digs");
        play.step(m);
    }
    check(play.outcome() == trellin::Play::Outcome::Won, "a route that does not win");
}

// Plays the bytes as moves, one byte a move.
void checkPlay(const MapGrid& grid, std::string_view moves) {
    trellin::Play play(grid);
    const auto solid = [&](Cell c) {
        const std::int32_t v = grid.at(c.x, c.y);
        return v == 6 || (v == 5 && !play.open(c));
    };
    for (const char byte : moves.substr(0, 2000)) {
        const int before = play.moves();
        const bool playing = play.outcome() == trellin::Play::Outcome::Playing;
        const auto events =
            play.step(trellin::kMoves[static_cast<unsigned char>(byte) % trellin::kMoves.size()]);
        check(play.moves() == before + (playing ? 1 : 0), "a move not counted, or one after play");
        check(playing || events.empty(), "events after play ended");
        // Only a hole refilling over the player puts it in bricks, and that ends play.
        check(trellin::inField(play.player()) &&
                  (!solid(play.player()) || play.lostWhy() == trellin::PlayEvent::Why::Buried),
              "the player off the field or in a solid cell");
        check(play.boxesTaken() <= play.boxes(), "more boxes taken than there are");
        check(play.laddersOut() == (play.boxesTaken() == play.boxes()),
              "the rescue ladders out before the last box, or in after it");
        for (const auto& e : events) check(!e.text().empty(), "an event without a sentence");
    }
}

void checkFindings(const MapGrid& grid, std::string_view moves) {
    const std::vector<ReachFinding> findings = trellin::checkReach(grid);
    check(findings == trellin::checkReach(grid), "two checks of the same map differ");

    std::vector<Cell> boxes;
    int players = 0;
    for (int y = 1; y <= MapGrid::kField; ++y) {
        for (int x = 1; x <= MapGrid::kField; ++x) {
            if (grid.at(x, y) == -2) boxes.push_back({x, y});
            if (grid.at(x, y) == -6) ++players;
        }
    }
    if (players != 1) {
        check(findings.empty(), "findings without exactly one player");
        check(!trellin::winningRoute(grid).has_value(), "a route without exactly one player");
        return;
    }
    checkRoute(grid, findings);
    checkPlay(grid, moves);

    if (boxes.empty()) {
        check(findings.size() == 1 && findings[0].kind == ReachFinding::Kind::FromStart,
              "no box, but not the one finding from the start");
        check(findings[0].cells().size() == 1 &&
                  grid.at(findings[0].cell.x, findings[0].cell.y) == -6,
              "the finding from the start points elsewhere than the start");
        return;
    }
    // One finding per box in map file order, then at most OneWalk, then at most WayOut.
    check(findings.size() >= boxes.size(), "a box without its finding");
    auto worst = ReachFinding::Severity::Certain;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        check(findings[i].kind == ReachFinding::Kind::Box && findings[i].cell == boxes[i],
              "box findings out of map file order");
        worst = std::max(worst, findings[i].severity);
    }
    std::size_t next = boxes.size();
    bool walkImpossible = worst == ReachFinding::Severity::Error;
    if (next < findings.size() && findings[next].kind == ReachFinding::Kind::OneWalk) {
        check(findings[next].severity > worst, "a one-walk finding that tells nothing more");
        walkImpossible = findings[next].severity == ReachFinding::Severity::Error;
        ++next;
    }
    // The way out is judged exactly when some walk, digging or not, can take every box.
    const bool wayOut = next < findings.size() && findings[next].kind == ReachFinding::Kind::WayOut;
    check(wayOut != walkImpossible, "the way out is judged without a walk taking every box");
    if (wayOut) {
        check(findings[next].severity >= worst, "the way out is surer than a box before it");
        ++next;
    }
    check(next == findings.size(), "findings beyond the contract");
    for (const ReachFinding& f : findings) {
        check(!f.text().empty(), "a finding without text");
        check((f.hurdle == ReachFinding::Hurdle::None) ==
                  (f.severity != ReachFinding::Severity::PlayTest),
              "a hurdle on a finding that is no play-test, or a play-test without one");
        for (const Cell c : f.cells()) check(trellin::inField(c), "a finding's cell off the field");
        // What a finding points at is what it speaks of: boxes, the enemies passed.
        if (f.kind == ReachFinding::Kind::OneWalk) {
            check(f.others.size() == 2 && f.others[0] != f.others[1], "one walk without two boxes");
        }
        for (const Cell c : f.others) {
            const std::int32_t v = grid.at(c.x, c.y);
            check(v == (f.kind == ReachFinding::Kind::OneWalk ? -2 : -5),
                  "a finding names a cell that holds something else");
        }
        if (f.kind == ReachFinding::Kind::WayOut) {
            check(grid.at(f.cell.x, f.cell.y) == -2, "the way out does not point at a box");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MapGrid read;
    try {
        trellin::parseMap(text, read);
    } catch (const trellin::LevelError&) {
        // The cells before the bad line stay, as they do in the editor.
    }
    checkFindings(read, text);

    // Bytes as materials but the player, who stands where the first two bytes say.
    MapGrid materials;
    std::vector<std::int32_t> codes;
    for (const trellin::Material& m : trellin::materials()) {
        if (m.code != -6) codes.push_back(m.code);
    }
    for (std::size_t i = 0; i < size && i < 400; ++i) {
        materials.set(static_cast<int>(i % 20) + 1, static_cast<int>(i / 20) + 1,
                      codes[data[i] % codes.size()]);
    }
    if (size >= 2) materials.set(data[0] % 20 + 1, data[1] % 20 + 1, -6);
    checkFindings(materials, text);
    return 0;
}
