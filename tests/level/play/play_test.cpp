// SPDX-License-Identifier: MIT
#include "level/play/play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "level/checks/reach.h"
#include "level/checks/reach_graph.h"
#include "level/play/route.h"
#include "tests/support/reach_maps.h"
#include "tests/support/reach_rooms.h"

namespace trellin {

// A failing comparison shows events as their sentences.
inline void PrintTo(const PlayEvent& e, std::ostream* os) {
    *os << '"' << e.text() << "\" (" << e.cell.x << ',' << e.cell.y << ')';
}

namespace {

using Kind = PlayEvent::Kind;
using Why = PlayEvent::Why;

// These builders fill PlayEvent in its member order, so a table row reads as the events it
// expects. The cell is the place the event concerns, which is not always where the player stands.
PlayEvent moved(int x, int y) { return {Kind::Moved, {x, y}}; }
PlayEvent climbed(int x, int y) { return {Kind::Climbed, {x, y}}; }
// The cell is where the player lands, and the count is the rows dropped: fell(2, 4, 2) starts at
// (2,2) and passes (2,3) on its way to (2,4).
PlayEvent fell(int x, int y, int rows) { return {Kind::Fell, {x, y}, rows}; }
PlayEvent tookBox(int x, int y, int k, int n) { return {Kind::TookBox, {x, y}, k, n}; }
PlayEvent laddersOut(int x, int y) { return {Kind::RescueLadders, {x, y}}; }
PlayEvent dug(int x, int y) { return {Kind::Dug, {x, y}}; }
PlayEvent refilled(int x, int y) { return {Kind::Refilled, {x, y}}; }
// The cell is the one that stopped the move, not the player's: a player at (2,5) stepping left
// into an enemy gives (1,5). At the edge it lies outside the field, as (0,20), (1,21) or (2,0).
// The two zeros are counts a bump does not use.
PlayEvent bumped(int x, int y, Why why) { return {Kind::Bumped, {x, y}, 0, 0, why}; }
// Unlike a bump, a refusal carries the player's own cell.
PlayEvent stayed(int x, int y, Why why) { return {Kind::Stayed, {x, y}, 0, 0, why}; }
PlayEvent won(int x, int y, int moves) { return {Kind::Won, {x, y}, moves}; }
// For Caught the cell is the enemy's, one row below the player; for Buried it is the refilled
// hole, where the player is.
PlayEvent lost(int x, int y, Why why) { return {Kind::Lost, {x, y}, 0, 0, why}; }

struct Step {
    Move move;
    // The whole list in order, compared for equality, so an event too many fails as well as one
    // missing. A move made after the end expects an empty list.
    std::vector<PlayEvent> events;
};

// `n` copies of `step`.
std::vector<Step> times(int n, const Step& step) {
    // The count is cast to an unsigned size, so n must not be negative. The hole cases pass
    // kHoleRefillMoves - 1 and kHoleRefillMoves - 2, and so need a refill time of at least 2.
    return std::vector<Step>(static_cast<std::size_t>(n), step);
}
// Appends the parts in order, so that a case can put a long run from times() between steps written
// out by hand.
std::vector<Step> joined(std::vector<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct PlayCase {
    const char* name;
    std::vector<std::string> rows;  // the top rows; the rest of the field is concrete
    std::vector<Step> steps;
    // The outcome after the last step only; a win or loss on the way shows in the events of its
    // step.
    Play::Outcome outcome;
};

std::vector<std::string> top(std::vector<std::string> rows) {
    // Pads the list with empty rows to the field's 20. A longer list would lose its end.
    rows.resize(20);
    return rows;
}

std::vector<PlayCase> playCases() {
    using O = Play::Outcome;
    // Within a step the player's own move comes first, then the fall, then the boxes and rescue
    // ladders, then refills, and the win or loss last. The first case steps to (2,2), drops past
    // the box in row 3 to row 4, and lists the fall before the box. In the second, taking the box
    // at (3,2) brings the ladders out before a fall is decided, so the player stays there on the
    // ladder below.
    return {
        {"a fall passes the last box, the rescue ladders come out and lead to row 1",
         top({"@@S", "P.S", "@$S", "@.S"}),
         {{Move::Right, {moved(2, 2), fell(2, 4, 2), tookBox(2, 3, 1, 1), laddersOut(2, 3)}},
          {Move::Right, {moved(3, 4)}},
          {Move::Up, {climbed(3, 3)}},
          {Move::Up, {climbed(3, 2)}},
          {Move::Up, {climbed(3, 1), won(3, 1, 5)}}},
         O::Won},
        {"a rescue ladder before the last box is space to fall through",
         top({"@@@@", "P.$@", "@@S@", "@@.@"}),
         {{Move::Right, {moved(2, 2)}},
          {Move::Up, {stayed(2, 2, Why::NoLadder)}},
          {Move::Right, {moved(3, 2), tookBox(3, 2, 1, 1), laddersOut(3, 2)}},
          {Move::Left, {moved(2, 2)}},
          {Move::Right, {moved(3, 2)}},
          {Move::Down, {climbed(3, 3)}},
          {Move::Down, {climbed(3, 4)}}},
         O::Playing},
        {"bumps and refusals cost a move each",
         top({"", "", "", "@H@", "EP#"}),
         {{Move::Left, {bumped(1, 5, Why::Enemy)}},
          {Move::Right, {bumped(3, 5, Why::Bricks)}},
          {Move::Up, {stayed(2, 5, Why::NoLadder)}},
          {Move::Wait, {stayed(2, 5, Why::Waited)}},
          {Move::DigRight, {stayed(2, 5, Why::NoDig)}}},
         O::Playing},
        {"off a ladder's top, no higher, and against concrete",
         top({"@.@", "@H@", "PH@$"}),
         {{Move::Right, {moved(2, 3)}},
          {Move::Up, {climbed(2, 2)}},
          {Move::Up, {climbed(2, 1)}},
          {Move::Up, {stayed(2, 1, Why::NoLadder)}},
          {Move::Left, {bumped(1, 1, Why::Concrete)}},
          {Move::Down, {climbed(2, 2)}}},
         O::Playing},
        {"a ladder against the field's top edge",
         top({"@H", "@H", "PH@$"}),
         {{Move::Right, {moved(2, 3)}},
          {Move::Up, {climbed(2, 2)}},
          {Move::Up, {climbed(2, 1)}},
          {Move::Up, {bumped(2, 0, Why::Edge)}}},
         O::Playing},
        {"the bottom row is floor, and its edge is bumped",
         repeated("", 19) + std::vector<std::string>{"P.."},
         {{Move::Down, {bumped(1, 21, Why::Edge)}},
          {Move::Left, {bumped(0, 20, Why::Edge)}},
          {Move::DigRight, {stayed(1, 20, Why::NoDig)}}},
         O::Playing},
        {"down a ladder into space, then a fall",
         top({"@@@", "PH", "@H", "@.", "@."}),
         {{Move::Right, {moved(2, 2)}},
          {Move::Down, {climbed(2, 3)}},
          {Move::Down, {climbed(2, 4), fell(2, 5, 1)}},
          {Move::Up, {stayed(2, 5, Why::NoLadder)}}},
         O::Playing},
        {"a rope: no digging from it, and letting go is a fall",
         top({"@@@@@", "P--.#", "@...#", "@...#"}),
         {{Move::Right, {moved(2, 2)}},
          {Move::DigRight, {stayed(2, 2, Why::NoDig)}},
          {Move::Down, {fell(2, 4, 2)}}},
         O::Playing},
        {"a trap holds nothing up",
         top({"@@", "P.", "@T", "@."}),
         {{Move::Right, {moved(2, 2), fell(2, 4, 2)}}},
         O::Playing},
        {"a fall onto an enemy ends play",
         top({"@@", "P.", "@.", "@E"}),
         {{Move::Right, {moved(2, 2), fell(2, 3, 1), lost(2, 4, Why::Caught)}}, {Move::Left, {}}},
         O::Lost},
        {"a step onto an enemy's head ends play at once",
         top({"@@", "P.", "@E"}),
         {{Move::Right, {moved(2, 2), lost(2, 3, Why::Caught)}}},
         O::Lost},
        {"dig a shaft to the floor below, then climb out to row 1",
         top({"@@@@H", "@P.@H", "@@#@H", "@...H"}),
         {{Move::DigRight, {dug(3, 3)}},
          {Move::Right, {moved(3, 2), fell(3, 4, 2)}},
          {Move::Right, {moved(4, 4)}},
          {Move::Right, {moved(5, 4)}},
          {Move::Up, {climbed(5, 3)}},
          {Move::Up, {climbed(5, 2)}},
          {Move::Up, {climbed(5, 1), won(5, 1, 7)}}},
         O::Won},
        {"digging needs open space beside and bricks below on that side",
         top({"@@@@", "@P@.", "@##@", "@##@"}),
         {{Move::DigRight, {stayed(2, 2, Why::NoDig)}},
          {Move::DigLeft, {stayed(2, 2, Why::NoDig)}}},
         O::Playing},
        {"a hole refills after its moves, and is floor again", top({"@@@@", "P..$", "@#@@"}),
         joined({{{Move::DigRight, {dug(2, 3)}}},
                 times(kHoleRefillMoves - 1, {Move::Wait, {stayed(1, 2, Why::Waited)}}),
                 {{Move::Wait, {stayed(1, 2, Why::Waited), refilled(2, 3)}},
                  {Move::Right, {moved(2, 2)}},
                  {Move::Right, {moved(3, 2)}},
                  {Move::Right, {moved(4, 2), tookBox(4, 2, 1, 1), laddersOut(4, 2)}}}}),
         O::Playing},
        {"a hole refilling with the player in it ends play", top({"@@@@", "P..$", "@#@@"}),
         joined(
             {{{Move::DigRight, {dug(2, 3)}}, {Move::Right, {moved(2, 2), fell(2, 3, 1)}}},
              times(kHoleRefillMoves - 2, {Move::Wait, {stayed(2, 3, Why::Waited)}}),
              {{Move::Wait, {stayed(2, 3, Why::Waited), refilled(2, 3), lost(2, 3, Why::Buried)}},
               {Move::Up, {}}}}),
         O::Lost},
    };
}

TEST(Play, EachMoveGivesItsEvents) {
    for (const PlayCase& c : playCases()) {
        SCOPED_TRACE(c.name);
        Play play(drawn(c.rows));
        // No map in the table starts with a fall, a win or a loss, so each event belongs to a
        // step. Such starts have their own test below.
        EXPECT_EQ(play.startEvents(), std::vector<PlayEvent>{});
        int moves = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(std::string(moveName(s.move)) + " as move " + std::to_string(moves + 1));
            // step() changes the play in place, so a copy is kept to tell whether the move was
            // still made in play and to compare with afterwards.
            const Play before = play;
            EXPECT_EQ(play.step(s.move), s.events);
            if (before.outcome() == Play::Outcome::Playing) {
                // Each move made while playing counts as one, including bumps, refusals, waits and
                // the move that ends play.
                EXPECT_EQ(play.moves(), ++moves);
            } else {
                EXPECT_EQ(play, before) << "a move after the end changed the play";
            }
        }
        EXPECT_EQ(play.outcome(), c.outcome);
    }
}

TEST(Play, StateAfterMoves) {
    // The hole case: the box taken, the hole open until its move.
    Play play(drawn(top({"@@@@", "P..$", "@#@@"})));
    // The number of boxes on the map, taken or not; boxesTaken() counts the others.
    EXPECT_EQ(play.boxes(), 1);
    EXPECT_FALSE(play.laddersOut());
    play.step(Move::DigRight);
    EXPECT_TRUE(play.open({2, 3}));
    // A hole stores the number of the move that refills it, not the moves left. Dug on move 1, it
    // refills at the end of move 1 + kHoleRefillMoves.
    EXPECT_EQ(play.holes(), (std::vector<Play::Hole>{{{2, 3}, 1 + kHoleRefillMoves}}));
    play.step(Move::Right);
    // The player fell into the hole on move 2 and has no ladder there, so this changes no position
    // but still uses up move 3.
    play.step(Move::Up);
    EXPECT_EQ(play.player(), (Cell{2, 3}));
    EXPECT_FALSE(play.taken({4, 2}));
    // Three moves are already made, so these waits run from move 4. The refill on move 1 +
    // kHoleRefillMoves comes one wait before the loop ends, and the last wait meets a finished
    // play and changes nothing.
    for (int m = 3; m <= kHoleRefillMoves + 1; ++m) play.step(Move::Wait);
    EXPECT_FALSE(play.open({2, 3}));
    EXPECT_TRUE(play.holes().empty());
    EXPECT_EQ(play.outcome(), Play::Outcome::Lost);
    EXPECT_EQ(play.lostWhy(), Why::Buried);
}

TEST(Play, TheStartFallsAndMayAlreadyWin) {
    // The constructor already lets the player fall, from row 1 past the box in row 3 to row 4.
    // What happens then is in startEvents() and costs no move, so moves() stays 0.
    Play falling(drawn(top({"P", ".", "$", "."})));
    EXPECT_EQ(falling.startEvents(),
              (std::vector<PlayEvent>{fell(1, 4, 3), tookBox(1, 3, 1, 1), laddersOut(1, 3)}));
    EXPECT_EQ(falling.player(), (Cell{1, 4}));
    EXPECT_EQ(falling.boxesTaken(), 1);
    EXPECT_TRUE(falling.taken({1, 3}));
    EXPECT_EQ(falling.moves(), 0);

    // With no box on the map the rescue ladders are out from the beginning, without an event for
    // it, and a start in row 1 is a win after 0 moves.
    const Play home(drawn(top({"P."})));
    EXPECT_EQ(home.startEvents(), std::vector<PlayEvent>{won(1, 1, 0)});
    EXPECT_EQ(home.outcome(), Play::Outcome::Won);
    EXPECT_TRUE(home.laddersOut());

    // Standing on an enemy's head loses before any move, just as stepping onto it does.
    const Play caught(drawn(top({"@", "P", "E"})));
    EXPECT_EQ(caught.startEvents(), std::vector<PlayEvent>{lost(1, 3, Why::Caught)});
    EXPECT_EQ(caught.lostWhy(), Why::Caught);
}

TEST(Play, NeedsExactlyOnePlayer) {
    EXPECT_THROW(Play{drawn(top({"..$"}))}, std::invalid_argument);
    EXPECT_THROW(Play{drawn(top({"P.P"}))}, std::invalid_argument);
}

TEST(Play, EventSentences) {
    // The pairs cover both number forms, "1 row" and "4 rows", "1 move" and "48 moves", and each
    // reason a bump, a refusal or a loss can have in these tests.
    const std::vector<std::pair<PlayEvent, std::string>> texts = {
        {moved(4, 9), "moved to column 4"},
        {climbed(4, 12), "climbed to row 12"},
        {fell(4, 13, 1), "fell 1 row"},
        {fell(4, 13, 4), "fell 4 rows"},
        {tookBox(4, 13, 2, 5), "took box 2 of 5"},
        {laddersOut(1, 1), "the rescue ladders are out"},
        {dug(3, 19), "dug the bricks at column 3, row 19"},
        {refilled(3, 19), "the hole at column 3, row 19 refilled"},
        {bumped(3, 4, Why::Bricks), "bumped into bricks"},
        {bumped(3, 4, Why::Concrete), "bumped into concrete"},
        {bumped(0, 4, Why::Edge), "bumped into the edge of the field"},
        {bumped(3, 4, Why::Enemy), "an enemy is in the way"},
        {stayed(3, 4, Why::NoLadder), "no ladder to climb"},
        {stayed(3, 4, Why::NoDig), "nothing to dig there"},
        {stayed(3, 4, Why::Waited), "waited"},
        {won(3, 1, 1), "won in 1 move"},
        {won(3, 1, 48), "won in 48 moves"},
        {lost(5, 18, Why::Caught), "lost: fell onto the enemy at column 5, row 18"},
        {lost(3, 19, Why::Buried),
         "lost: the hole at column 3, row 19 refilled with the player in it"},
    };
    for (const auto& [event, text] : texts) EXPECT_EQ(event.text(), text);
    EXPECT_EQ(sentenceOf({fell(4, 13, 4), tookBox(4, 13, 2, 5)}), "fell 4 rows, took box 2 of 5");
    EXPECT_EQ(sentenceOf({}), "");
}

TEST(Play, MoveNames) {
    for (const Move m : kMoves) EXPECT_EQ(moveNamed(moveName(m)), m);
    // The round trip above would also pass if two names were swapped, so one name is pinned to its
    // text.
    EXPECT_EQ(moveName(Move::DigLeft), "dig-left");
    EXPECT_EQ(moveNamed("jump"), std::nullopt);
}

bool winnableWithoutDigging(const std::vector<ReachFinding>& findings) {
    // One finding of either kind is enough, but it must be Certain: a lower confidence does not
    // count, nor does a finding of another kind. An empty list gives false.
    return std::any_of(findings.begin(), findings.end(), [](const ReachFinding& f) {
        return (f.kind == ReachFinding::Kind::WayOut || f.kind == ReachFinding::Kind::FromStart) &&
               f.severity == Severity::Certain;
    });
}

// Replays `route` from the start: it must win on its last move, and not before.
void expectRouteWins(const MapGrid& g, const std::vector<Move>& route) {
    // With an empty route the loop does not run, so the start itself must already have won.
    Play play(g);
    for (std::size_t k = 0; k < route.size(); ++k) {
        // A failed ASSERT leaves only this function; the calling test goes on with its next map.
        ASSERT_EQ(play.outcome(), Play::Outcome::Playing) << "ended before move " << k + 1;
        // Routes are made of steps and climbs alone, so a dig or a wait in one is an error even if
        // the replay still wins.
        EXPECT_NE(route[k], Move::DigLeft);
        EXPECT_NE(route[k], Move::DigRight);
        EXPECT_NE(route[k], Move::Wait);
        play.step(route[k]);
    }
    EXPECT_EQ(play.outcome(), Play::Outcome::Won);
    EXPECT_EQ(play.boxesTaken(), play.boxes());
    EXPECT_EQ(play.player().y, 1);
}

TEST(WinningRoute, EveryTableMapWinnableWithoutDiggingHasOneThatWins) {
    int routes = 0;
    for (const ReachCase& c : reachCases()) {
        SCOPED_TRACE(c.name);
        const MapGrid g = drawn(c.rows);
        const auto route = winningRoute(g);
        // Both directions matter: a missing route on a winnable map fails, and so does a route on
        // a map that needs digging.
        ASSERT_EQ(route.has_value(), winnableWithoutDigging(c.expected));
        if (route) {
            ++routes;
            expectRouteWins(g, *route);
        }
    }
    // The table holds winnable maps, so the replay above is not vacuous.
    EXPECT_GE(routes, 5);
}

// In the second map the player takes three steps right from (1,20) to the ladder at (4,20), then
// climbs 19 times from row 20 to row 1, which makes 22 moves.
TEST(WinningRoute, ShortRoutes) {
    // The start in row 1 with no box: nothing to do.
    EXPECT_EQ(winningRoute(drawn(top({"P"}))), std::vector<Move>{});
    // Along the bottom row for the box, then up the ladder.
    EXPECT_EQ(
        winningRoute(drawn(repeated("@@@H", 19) + std::vector<std::string>{"P$.H"})),
        (std::vector<Move>{Move::Right, Move::Right, Move::Right, Move::Up, Move::Up, Move::Up,
                           Move::Up,    Move::Up,    Move::Up,    Move::Up, Move::Up, Move::Up,
                           Move::Up,    Move::Up,    Move::Up,    Move::Up, Move::Up, Move::Up,
                           Move::Up,    Move::Up,    Move::Up,    Move::Up}));
    // Digging or an enemy needed: play-test it, no route.
    EXPECT_EQ(winningRoute(drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P.E$H"})),
              std::nullopt);
    // The same map is won in 7 moves in the table of plays above, but its first move is a dig, so
    // there is no route.
    EXPECT_EQ(winningRoute(drawn(top({"@@@@H", "@P.@H", "@@#@H", "@...H"}))), std::nullopt);
    // No player, or two.
    EXPECT_EQ(winningRoute(drawn(top({"$.H"}))), std::nullopt);
    // On this map the Play constructor throws; winningRoute answers with no route instead.
    EXPECT_EQ(winningRoute(drawn(top({"P.P"}))), std::nullopt);
}

// The checkerboard of boxes and ladders, the check's hardest map: 199 boxes in one component.
TEST(WinningRoute, CheckerboardOfBoxesAndLadders) {
    MapGrid g;
    for (int y = 1; y <= 20; ++y) {
        // Cells with an odd sum of column and row become boxes, 200 of them, and the rest ladders.
        for (int x = 1; x <= 20; ++x) g.set(x, y, (x + y) % 2 ? -2 : 2);
    }
    // The sum here is 21, so the start replaces a box and 199 are left.
    g.set(1, 20, -6);
    const auto route = winningRoute(g);
    ASSERT_TRUE(route.has_value());
    expectRouteWins(g, *route);
}

// Every state the engine can get into from the start (cell, boxes, holes with their moves
// left, the ladders, the outcome), and the cells it entered on the way, falls included.
struct Reach {
    // Pairs of column and row. The set keeps them sorted, which the std::includes call below
    // relies on.
    std::set<std::pair<int, int>> cells;
    bool won = false;
};

Reach everyPlay(const MapGrid& g, bool dig) {
    using Key =
        std::tuple<int, int, std::vector<bool>, std::vector<std::pair<int, int>>, bool, int>;
    // Collected once in a fixed order, so that a position in the key's list of taken flags means
    // the same box in each state.
    std::vector<Cell> boxCells;
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) {
            if (g.at(x, y) == -2) boxCells.push_back({x, y});
        }
    }
    // Holes are keyed by the moves they have left, so plays that differ only in moves made meet.
    const auto keyOf = [&](const Play& p) {
        std::vector<bool> taken;
        for (const Cell b : boxCells) taken.push_back(p.taken(b));
        std::vector<std::pair<int, int>> holes;
        // Moves left are the refill move minus the moves made: a hole dug on move 1 and seen after
        // move 3 matches one dug on move 5 and seen after move 7. With the refill move itself in
        // the key, digging the same bricks again would give new states without end.
        for (const Play::Hole& h : p.holes())
            holes.push_back({cellIndex(h.cell), h.refillsAfterMove - p.moves()});
        // The order in which holes were dug does not change what can happen next, so it must not
        // make two keys differ.
        std::sort(holes.begin(), holes.end());
        return Key{p.player().x, p.player().y,   taken,
                   holes,        p.laddersOut(), static_cast<int>(p.outcome())};
    };
    Reach r;
    const auto enteredBy = [&](const Cell from, const std::vector<PlayEvent>& events) {
        // The cell left is added first, since the events name only cells reached after it.
        r.cells.insert({from.x, from.y});
        for (const PlayEvent& e : events) {
            if (e.kind == Kind::Moved || e.kind == Kind::Climbed)
                r.cells.insert({e.cell.x, e.cell.y});
            if (e.kind == Kind::Fell) {
                // A fall reports only its landing cell, so the rows passed are worked out from the
                // count: landing in row 4 after 2 rows gives rows 3 and 4.
                for (int y = e.cell.y - e.count + 1; y <= e.cell.y; ++y)
                    r.cells.insert({e.cell.x, y});
            }
        }
    };
    // Breadth-first search over whole plays. A state is marked as seen when it is queued, so none
    // is queued twice.
    std::set<Key> seen;
    std::deque<Play> todo;
    const Play start(g);
    // Read from the map, because start.player() is already the cell after a fall at the start, and
    // the cell the player fell from counts as entered too.
    Cell startCell{};
    for (int y = 1; y <= 20; ++y) {
        for (int x = 1; x <= 20; ++x) {
            if (g.at(x, y) == -6) startCell = {x, y};
        }
    }
    enteredBy(startCell, start.startEvents());
    seen.insert(keyOf(start));
    todo.push_back(start);
    while (!todo.empty()) {
        // A copy, since pop_front() destroys the element that front() refers to.
        const Play p = todo.front();
        todo.pop_front();
        // Checked when a play is taken from the queue, so a start that has already won counts as
        // well. Ended plays are not continued.
        if (p.outcome() == Play::Outcome::Won) r.won = true;
        if (p.outcome() != Play::Outcome::Playing) continue;
        for (const Move m : kMoves) {
            if (!dig && (m == Move::DigLeft || m == Move::DigRight)) continue;
            Play next = p;
            // The cells are recorded even when the resulting state is already known, because two
            // ways into one state can pass different cells.
            enteredBy(p.player(), next.step(m));
            if (seen.insert(keyOf(next)).second) todo.push_back(std::move(next));
        }
    }
    return r;
}

std::set<std::pair<int, int>> cellsOf(const reach_graph::Flags& flags) {
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < reach_graph::kCells; ++i) {
        // Turns the graph's cell indices into the same column and row pairs as Reach::cells, so
        // that the two sets compare directly.
        if (flags[i]) cells.insert({reach_graph::columnOf(i), reach_graph::rowOf(i)});
    }
    return cells;
}

reach_graph::Flags boundReach(const MapGrid& g, reach_graph::BoundKind kind, bool rescueIsLadder) {
    using namespace reach_graph;
    // Stays at index 0 if the map has no start, so the caller must pass a map that has one.
    int start = 0;
    for (int i = 0; i < kCells; ++i) {
        if (g.at(columnOf(i), rowOf(i)) == -6) start = i;
    }
    Bound bound{kind, {}};
    return settle(fieldOf(g), bound, rescueIsLadder, start).cells;
}

// The engine against the check's graphs on random narrow rooms. A box sealed in concrete
// keeps the level from being won and the rescue ladders in, so that every play stays in the
// graphs with the rescue ladders as space; with no box and concrete over row 1, every play
// is in those with the rescue ladders out. Without digging the engine must enter exactly
// the cells the lower graph reaches; digging, only cells the upper graph reaches.
TEST(PlayAgreesWithTheCheck, CellsReachedOnRandomRooms) {
    // A fixed seed gives the same generator sequence on each run, so the round number in a
    // failure's trace is enough to find its room again.
    std::mt19937 rng(23);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        MapGrid g = round < 300 ? randomRoom(rng) : randomRoom(rng, 8, 70);
        // Odd rounds test with the rescue ladders out, even rounds with them held in by the sealed
        // box.
        const bool laddersOut = round % 2 == 1;
        if (laddersOut) {
            for (int y = 1; y <= 20; ++y) {
                for (int x = 1; x <= 20; ++x) {
                    // With the boxes gone none is left to take, so the rescue ladders are out from
                    // the first move.
                    if (g.at(x, y) == -2) g.set(x, y, 0);
                }
            }
            bool startOnTop = false;
            for (int x = 1; x <= 20; ++x) {
                startOnTop = startOnTop || g.at(x, 1) == -6;
                // A player reaching row 1 would win and end the play early, leaving cells
                // unvisited that the graph still reaches. The start is spared, as the map needs
                // it.
                if (g.at(x, 1) != -6) g.set(x, 1, 6);
            }
            // A start in row 1 with no boxes has won before any move, so there is nothing to
            // explore.
            if (startOnTop) continue;
        } else {
            g.set(20, 20, -2);
        }
        const Reach plain = everyPlay(g, false);
        EXPECT_FALSE(plain.won);
        EXPECT_EQ(plain.cells, cellsOf(boundReach(g, reach_graph::BoundKind::Lower, laddersOut)));
        const Reach digging = everyPlay(g, true);
        const auto upper = cellsOf(boundReach(g, reach_graph::BoundKind::Upper, laddersOut));
        // Only one direction is checked: the upper graph may reach cells that no real play does.
        for (const auto& cell : digging.cells) {
            EXPECT_TRUE(upper.contains(cell)) << "column " << cell.first << ", row " << cell.second;
        }
        // Digging only adds moves to choose from, so whatever is entered without it must be
        // entered here too.
        EXPECT_TRUE(std::includes(digging.cells.begin(), digging.cells.end(), plain.cells.begin(),
                                  plain.cells.end()));
    }
}

// On rooms as they come: the engine can win without digging exactly when the check finds
// the level winnable without digging, and then the route wins; a level the engine wins by
// digging is never one the check calls unwinnable.
TEST(PlayAgreesWithTheCheck, WinsOnRandomRooms) {
    std::mt19937 rng(29);
    int winnable = 0;
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const MapGrid g = round < 450 ? randomRoom(rng) : randomRoom(rng, 8, 70);
        const auto findings = checkReach(g);
        const Reach plain = everyPlay(g, false);
        EXPECT_EQ(plain.won, winnableWithoutDigging(findings));
        const auto route = winningRoute(g);
        // The route finder must agree with the full search as well, not only with the check.
        EXPECT_EQ(route.has_value(), plain.won);
        if (route) {
            ++winnable;
            expectRouteWins(g, *route);
        }
        // Open holes and their remaining moves multiply the states of a search with digging, so it
        // runs on one round in three.
        if (round % 3 == 0 && everyPlay(g, true).won) {
            for (const ReachFinding& f : findings) {
                if (f.kind == ReachFinding::Kind::WayOut ||
                    f.kind == ReachFinding::Kind::FromStart) {
                    // An Error says the level cannot be won, which a win by digging disproves.
                    // Milder severities may stand.
                    EXPECT_NE(f.severity, Severity::Error);
                }
            }
        }
    }
    // Keeps the replays above from passing for lack of winnable rooms: at least 21 of the 600 must
    // have a route.
    EXPECT_GT(winnable, 20);
}

}  // namespace
}  // namespace trellin
