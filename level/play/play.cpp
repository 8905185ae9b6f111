// SPDX-License-Identifier: MIT
#include "level/play/play.h"

#include <algorithm>
#include <stdexcept>

#include "level/checks/reach_graph.h"

namespace trellin {
namespace {

// Steps a player through a level and reports each result as events. The constructor turns the
// map's codes into ground_, which then stays fixed; what play changes in the cells, boxes taken
// and bricks dug open, is kept beside it in gone_. step() counts the move, checks its target,
// enters it, lets the player fall until something holds, and last refills a hole that is due.
// enter() and fall() can both end play, so later stages depend on outcome_. Cells are indexes from
// 0 in rows, so adding kSide goes one row down.
constexpr std::array<std::string_view, 7> kMoveNames = {"left",     "right",     "up",  "down",
                                                        "dig-left", "dig-right", "wait"};

std::string place(Cell c) {
    return "column " + std::to_string(c.x) + ", row " + std::to_string(c.y);
}

std::string counted(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// The move's enum value is the index, so kMoveNames must keep the order of Move.
std::string_view moveName(Move move) { return kMoveNames[static_cast<std::size_t>(move)]; }

std::optional<Move> moveNamed(std::string_view name) {
    for (const Move m : kMoves) {
        if (moveName(m) == name) return m;
    }
    return std::nullopt;
}

std::string PlayEvent::text() const {
    switch (kind) {
        case Kind::Moved:
            return "moved to column " + std::to_string(cell.x);
        case Kind::Climbed:
            return "climbed to row " + std::to_string(cell.y);
        case Kind::Fell:
            return "fell " + counted(count, "row", "rows");
        case Kind::TookBox:
            return "took box " + std::to_string(count) + " of " + std::to_string(total);
        case Kind::RescueLadders:
            return "the rescue ladders are out";
        case Kind::Dug:
            return "dug the bricks at " + place(cell);
        case Kind::Refilled:
            return "the hole at " + place(cell) + " refilled";
        case Kind::Bumped:
            if (why == Why::Enemy) return "an enemy is in the way";
            if (why == Why::Edge) return "bumped into the edge of the field";
            // Whatever is not Enemy, Edge or Bricks reads as concrete, so a new reason for a bump
            // needs its own line above.
            return why == Why::Bricks ? "bumped into bricks" : "bumped into concrete";
        case Kind::Stayed:
            if (why == Why::NoLadder) return "no ladder to climb";
            if (why == Why::NoDig) return "nothing to dig there";
            return "waited";
        case Kind::Won:
            return "won in " + counted(count, "move", "moves");
        case Kind::Lost:
            if (why == Why::Caught) return "lost: fell onto the enemy at " + place(cell);
            return "lost: the hole at " + place(cell) + " refilled with the player in it";
    }
    return {};
}

std::string sentenceOf(const std::vector<PlayEvent>& events) {
    std::string line;
    for (const PlayEvent& e : events) {
        if (!line.empty()) line += ", ";
        line += e.text();
    }
    return line;
}

Play::Play(const MapGrid& grid) {
    using reach_graph::Terrain;
    // Counted over the field's cells only: a figure in the stored row or column beyond it is not
    // found here.
    int players = 0;
    for (int i = 0; i < kCells; ++i) {
        const Cell c = cellOf(i);
        const std::int32_t code = grid.at(c.x, c.y);
        if (code == -6) {
            player_ = i;
            ++players;
        }
        switch (reach_graph::terrainOf(code)) {
            case Terrain::Space:
                ground_[i] = Ground::Space;
                break;
            case Terrain::Rope:
                ground_[i] = Ground::Rope;
                break;
            case Terrain::Ladder:
                ground_[i] = Ground::Ladder;
                break;
            case Terrain::Bricks:
                ground_[i] = Ground::Bricks;
                break;
            case Terrain::Concrete:
                ground_[i] = Ground::Concrete;
                break;
            case Terrain::Box:
                ground_[i] = Ground::Box;
                ++boxes_;
                break;
            case Terrain::Rescue:
                ground_[i] = Ground::Rescue;
                break;
            case Terrain::Enemy:
                ground_[i] = Ground::Enemy;
                break;
        }
    }
    if (players != 1) {
        throw std::invalid_argument("a play-test needs exactly one player figure (code -6)");
    }
    // With no box the last one counts as taken from the start.
    laddersOut_ = boxes_ == 0;
    // Must come after the boxes are counted and laddersOut_ is set: a start in row 1 of a level
    // without boxes wins here, with moves_ still 0, and fall() then does nothing.
    enter(player_, startEvents_);
    fall(startEvents_);
}

// gone_ serves boxes and bricks alike, so the ground tells which is meant. inField() comes first
// because a cell outside has no index in the arrays.
bool Play::taken(Cell cell) const {
    return inField(cell) && ground_[cellIndex(cell)] == Ground::Box && gone_[cellIndex(cell)];
}

bool Play::open(Cell cell) const {
    return inField(cell) && ground_[cellIndex(cell)] == Ground::Bricks && gone_[cellIndex(cell)];
}

// Until the last box is taken a rescue ladder neither holds nor blocks the player, who passes
// through it as through space.
bool Play::ladder(int i) const {
    return ground_[i] == Ground::Ladder || (laddersOut_ && ground_[i] == Ground::Rescue);
}

// Dug bricks stop being solid, which is what lets the player drop into a hole. Enemies are not
// solid here: step() and fall() test for them on their own.
bool Play::solid(int i) const {
    return ground_[i] == Ground::Concrete || (ground_[i] == Ground::Bricks && !gone_[i]);
}

// The bottom row is tested first, which also keeps i + kSide inside the arrays: index 385 is row
// 385 / 20 + 1 = 20. An enemy below does not hold the player, so fall() goes on to meet it.
bool Play::stands(int i) const {
    if (i / kSide + 1 == kSide || ladder(i) || ground_[i] == Ground::Rope) return true;
    return solid(i + kSide) || ladder(i + kSide);
}

// The player is in cell `i` now: a box there is taken, and row 1 after the last box wins.
void Play::enter(int i, std::vector<PlayEvent>& events) {
    player_ = i;
    // gone_ makes a box count once, however often its cell is entered again.
    if (ground_[i] == Ground::Box && !gone_[i]) {
        gone_[i] = true;
        ++taken_;
        events.push_back({PlayEvent::Kind::TookBox, cellOf(i), taken_, boxes_});
        if (taken_ == boxes_) {
            laddersOut_ = true;
            events.push_back({PlayEvent::Kind::RescueLadders, cellOf(i)});
        }
    }
    // Tested after the box, so that taking the last box in row 1 wins at once. Indexes below kSide
    // are row 1.
    if (laddersOut_ && i < kSide) {
        outcome_ = Outcome::Won;
        events.push_back({PlayEvent::Kind::Won, cellOf(i), moves_});
    }
}

// Down the column until the player stands, cell by cell, so that each box passed is taken
// and the rescue ladders, once out, hold the player at once. Said as one fall, then what it
// passed.
void Play::fall(std::vector<PlayEvent>& events) {
    // Events of the boxes passed wait here, because the Fell event that goes before them needs the
    // final number of rows.
    std::vector<PlayEvent> passed;
    int rows = 0;
    const auto said = [&] {
        if (rows > 0) events.push_back({PlayEvent::Kind::Fell, cellOf(player_), rows});
        events.insert(events.end(), passed.begin(), passed.end());
    };
    // Stops also when enter() wins on the way. The cell below exists, since stands() is true for
    // the whole bottom row.
    while (outcome_ == Outcome::Playing && !stands(player_)) {
        const int below = player_ + kSide;
        if (ground_[below] == Ground::Enemy) {
            // The rows fallen so far are told before the loss. With an enemy directly below the
            // starting cell there are none, and Lost stands alone.
            said();
            outcome_ = Outcome::Lost;
            lostWhy_ = PlayEvent::Why::Caught;
            events.push_back({PlayEvent::Kind::Lost, cellOf(below), 0, 0, lostWhy_});
            return;
        }
        ++rows;
        enter(below, passed);
    }
    said();
}

void Play::refuse(int i, std::vector<PlayEvent>& events) const {
    using Why = PlayEvent::Why;
    // Callers pass only a solid cell or an enemy's, so what is neither enemy nor concrete is
    // bricks.
    const Why why = ground_[i] == Ground::Enemy      ? Why::Enemy
                    : ground_[i] == Ground::Concrete ? Why::Concrete
                                                     : Why::Bricks;
    events.push_back({PlayEvent::Kind::Bumped, cellOf(i), 0, 0, why});
}

void Play::dig(int side, std::vector<PlayEvent>& events) {
    const Cell at = cellOf(player_);
    // The brick dug is diagonally below: with side -1, a player at column 5, row 3 opens column 4,
    // row 4.
    const Cell brick{at.x + side, at.y + 1};
    // Digging needs a ladder, or firm footing below; hanging on a rope does not do, even with
    // bricks underneath. The row test guards the look at the cell below.
    const bool offRope = ladder(player_) || (ground_[player_] != Ground::Rope && at.y < kSide &&
                                             (solid(player_ + kSide) || ladder(player_ + kSide)));
    // inField() must come before the array lookups. The last test wants the cell above the brick,
    // beside the player, not to be solid; a box, a ladder or an enemy there does not prevent
    // digging.
    if (!offRope || !inField(brick) || ground_[cellIndex(brick)] != Ground::Bricks ||
        gone_[cellIndex(brick)] || solid(cellIndex({brick.x, at.y}))) {
        events.push_back({PlayEvent::Kind::Stayed, at, 0, 0, PlayEvent::Why::NoDig});
        return;
    }
    gone_[cellIndex(brick)] = true;
    // step() has already counted this move, so a hole dug in move 3 closes at the end of move 13.
    holes_.push_back({brick, moves_ + kHoleRefillMoves});
    events.push_back({PlayEvent::Kind::Dug, brick});
}

void Play::endOfMove(std::vector<PlayEvent>& events) {
    for (auto h = holes_.begin(); h != holes_.end();) {
        // Equality is enough: this runs after each move that leaves play going, and moves_ grows
        // by one each time, so no closing move is skipped.
        if (h->refillsAfterMove != moves_) {
            ++h;
            continue;
        }
        const int i = cellIndex(h->cell);
        gone_[i] = false;
        events.push_back({PlayEvent::Kind::Refilled, h->cell});
        // Only a player still in the hole's own cell is lost, and this is judged after the move,
        // so the closing move itself can still be used to get out.
        if (player_ == i) {
            outcome_ = Outcome::Lost;
            lostWhy_ = PlayEvent::Why::Buried;
            events.push_back({PlayEvent::Kind::Lost, h->cell, 0, 0, lostWhy_});
        }
        h = holes_.erase(h);
    }
}

std::vector<PlayEvent> Play::step(Move move) {
    using Kind = PlayEvent::Kind;
    using Why = PlayEvent::Why;
    std::vector<PlayEvent> events;
    // Returns before the count, so that moves() stays at the move that ended play.
    if (outcome_ != Outcome::Playing) return events;
    ++moves_;
    const Cell at = cellOf(player_);
    // Where a move to (x, y) goes: -1 when it is refused, said in `events`.
    const auto target = [&](int x, int y) {
        // Next to an edge x or y is one outside the field, so this test must precede cellIndex().
        // The event carries that outside cell.
        if (!inField({x, y})) {
            events.push_back({Kind::Bumped, {x, y}, 0, 0, Why::Edge});
            return -1;
        }
        const int i = cellIndex({x, y});
        if (solid(i) || ground_[i] == Ground::Enemy) {
            refuse(i, events);
            return -1;
        }
        return i;
    };
    switch (move) {
        case Move::Left:
        case Move::Right: {
            const int to = target(at.x + (move == Move::Left ? -1 : 1), at.y);
            if (to < 0) break;
            events.push_back({Kind::Moved, cellOf(to)});
            enter(to, events);
            fall(events);
            break;
        }
        case Move::Up: {
            // Only the cell the player is in matters: a ladder that starts in the cell above
            // cannot be reached by going up.
            if (!ladder(player_)) {
                events.push_back({Kind::Stayed, at, 0, 0, Why::NoLadder});
                break;
            }
            const int to = target(at.x, at.y - 1);
            if (to < 0) break;
            events.push_back({Kind::Climbed, cellOf(to)});
            enter(to, events);
            // The ladder just left is now below and holds the player, so this normally finds
            // nothing to do.
            fall(events);
            break;
        }
        case Move::Down: {
            const bool rope = ground_[player_] == Ground::Rope;
            const bool ladderBelow = at.y < kSide && ladder(player_ + kSide);
            // The player always stands between moves: off a ladder or rope, and with no
            // ladder below, the floor or the bottom edge is below, and is bumped.
            const int to = target(at.x, at.y + 1);
            // An enemy below is refused here too, so letting go of a rope right above one is a
            // bump, while falling onto one from higher up loses.
            if (to < 0) break;
            if (rope && !ladderBelow) {
                // Letting go of a rope is the first row of a fall.
                std::vector<PlayEvent> passed;
                enter(to, passed);
                // Kept apart from `passed` because its leading Fell event is folded into the one
                // below: letting go and then falling 3 more rows is told as "fell 4 rows". If
                // something holds the player at once, or an enemy is next, there is no such event
                // and the count stays 1.
                std::vector<PlayEvent> rest;
                fall(rest);
                int rows = 1;
                if (!rest.empty() && rest.front().kind == Kind::Fell) {
                    rows += rest.front().count;
                    rest.erase(rest.begin());
                }
                events.push_back({Kind::Fell, cellOf(player_), rows});
                events.insert(events.end(), passed.begin(), passed.end());
                events.insert(events.end(), rest.begin(), rest.end());
                break;
            }
            // Left are a move down from a ladder and one onto a ladder below. A ladder that ends
            // in mid-air lets the player fall from its lower end in the same move.
            events.push_back({Kind::Climbed, cellOf(to)});
            enter(to, events);
            fall(events);
            break;
        }
        case Move::DigLeft:
        case Move::DigRight:
            dig(move == Move::DigLeft ? -1 : 1, events);
            break;
        case Move::Wait:
            events.push_back({Kind::Stayed, at, 0, 0, Why::Waited});
            break;
    }
    // A move that has won or lost refills nothing, so a hole due now cannot turn a win into a
    // loss.
    if (outcome_ == Outcome::Playing) endOfMove(events);
    return events;
}

}  // namespace trellin
