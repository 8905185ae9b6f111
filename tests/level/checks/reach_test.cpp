// SPDX-License-Identifier: MIT
#include "level/checks/reach.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "level/checks/level_findings.h"
#include "tests/support/reach_maps.h"
#include "tests/support/reach_rooms.h"

namespace trellin {
namespace {

using Kind = ReachFinding::Kind;

// Holds checkReach() and the texts made from its findings against hand-drawn maps, fixed wordings
// and random grids. For random rooms the expected answer comes from Walks, which searches the
// states of a walk itself, once without digging and once with it. The plain search must match the
// Certain findings exactly, while the digging search only limits where an Error may stand. What
// lies between the two is left to PlayTest.
TEST(Reach, HandMadeMaps) {
    for (const ReachCase& c : reachCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkReach(drawn(c.rows)), c.expected);
    }
}

TEST(Reach, LevelFindingsListWhatIsNotCertainWithTheirCells) {
    // Two players and a box needing digging: the players' finding first, naming both cells.
    MapGrid g = drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P.E$H"});
    // The box names the enemy in its way; the way out points at the box taken last.
    EXPECT_EQ(levelFindings(g, true),
              (std::vector<LevelFinding>{
                  {"box at column 4, row 20 is reached only past the enemy at column 3, row 20: "
                   "play-test it",
                   false,
                   {{4, 20}, {3, 20}}},
                  {"the way out (row 1) is reached only in a walk past an enemy by these rules: "
                   "play-test it",
                   false,
                   {{4, 20}}},
              }));
    g.set(2, 20, -6);
    g.set(1, 1, 99);
    // With a second figure on the field the box and way-out findings of the first call are gone,
    // though the reach check is still asked for. The map's own two remain, the players before the
    // unknown material.
    const std::vector<LevelFinding> found = levelFindings(g, true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].cells, (std::vector<Cell>{{1, 20}, {2, 20}}));
    EXPECT_EQ(
        found[1],
        (LevelFinding{"cell 1,1 holds 99, which is no material of the palette", true, {{1, 1}}}));
    // Without the reach check, only the map's own findings.
    EXPECT_EQ(levelFindings(g, false), found);
    // With no enemy between player and box nothing is in doubt, and certain findings are not
    // listed.
    EXPECT_EQ(levelFindings(drawn(repeated("@@@@H", 19) + std::vector<std::string>{"P.$.H"}), true),
              std::vector<LevelFinding>{});
}

// The wording follows the severity and, for PlayTest, the hurdle: with none given it speaks of
// digging. Enemies in the way are listed in the order given, with commas and a last "and".
TEST(Reach, FindingTexts) {
    const std::vector<std::pair<ReachFinding, std::string>> texts = {
        {box(3, 5, Severity::Certain),
         "box at column 3, row 5 is reachable without digging by these rules"},
        {box(3, 5, Severity::PlayTest),
         "box at column 3, row 5 needs digging by these rules: play-test it"},
        {box(20, 1, Severity::Error), "box at column 20, row 1 is unreachable by these rules"},
        {boxPast(15, 9, {{12, 9}}),
         "box at column 15, row 9 is reached only past the enemy at column 12, row 9: play-test "
         "it"},
        {boxPast(15, 9, {{12, 9}, {13, 9}, {14, 10}}),
         "box at column 15, row 9 is reached only past the enemies at column 12, row 9, column "
         "13, row 9 and column 14, row 10: play-test it"},
        {wayOut(Severity::Certain, {1, 1}),
         "the way out (row 1) is reachable after the last box without digging by these rules"},
        {wayOut(Severity::PlayTest, {1, 1}, Hurdle::DiggingAfterLastBox),
         "the way out (row 1) needs digging after the last box by these rules: play-test it"},
        {wayOut(Severity::PlayTest, {1, 1}),
         "the way out (row 1) is reached only in a walk that digs by these rules: play-test it"},
        {wayOut(Severity::PlayTest, {1, 1}, Hurdle::Enemy),
         "the way out (row 1) is reached only in a walk past an enemy by these rules: play-test "
         "it"},
        {wayOut(Severity::Error, {1, 1}),
         "the way out (row 1) is unreachable after the last box by these rules"},
        {fromStart(Severity::Certain, {1, 1}),
         "row 1 is reachable from the start without digging by these rules"},
        {fromStart(Severity::PlayTest, {1, 1}),
         "row 1 needs digging from the start by these rules: play-test it"},
        {fromStart(Severity::PlayTest, {1, 1}, Hurdle::Enemy),
         "row 1 is reached from the start only past an enemy by these rules: play-test it"},
        {fromStart(Severity::Error, {1, 1}), "row 1 is unreachable from the start by these rules"},
        {oneWalk(Severity::PlayTest, {}),
         "the boxes can be taken in one walk only with digging by these rules: play-test it"},
        {oneWalk(Severity::PlayTest, {}, Hurdle::Enemy),
         "the boxes can be taken in one walk only past an enemy by these rules: play-test it"},
        {oneWalk(Severity::Error, {}), "the boxes cannot all be taken in one walk by these rules"},
    };
    for (const auto& [finding, text] : texts) EXPECT_EQ(finding.text(), text);
}

TEST(Reach, AnyValueInAnyCellIsSafe) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int> small(-8, 8);
    for (int round = 0; round < 50; ++round) {
        MapGrid g;
        for (int y = 1; y <= MapGrid::kSize; ++y) {
            for (int x = 1; x <= MapGrid::kSize; ++x) {
                // Even rounds draw from -8 to 8, so the codes the rules know turn up often and
                // mix; odd rounds try the whole 32-bit range.
                const std::int32_t v = round % 2 ? any(rng) : small(rng);
                g.set(x, y, v == -6 ? 0 : v);  // one player, placed below
            }
        }
        g.set(4, 4, -6);
        g.set(9, 9, -2);
        const auto findings = checkReach(g);
        // Whatever else the field holds, the box of (9, 9) gets its one finding.
        int boxesAt99 = 0;
        for (const ReachFinding& f : findings) {
            EXPECT_TRUE(f.kind != Kind::Box || inField(f.cell));
            if (f.kind == Kind::Box && f.cell == Cell{9, 9}) ++boxesAt99;
        }
        EXPECT_EQ(boxesAt99, 1);
    }
}

// A second, plain reading of the movement rules: a search over every state of a walk (the
// player's cell, the boxes taken and, when digging, the bricks dug open for good). Without
// digging it keeps out of enemy cells, as the lower bound does; with digging it ignores them.
class Walks {
public:
    // Expects one player, fewer than 32 boxes and at most 32 bricks, since each box and brick is
    // one bit of an unsigned. The search runs here, so the queries below only read its results.
    Walks(const MapGrid& g, bool dig) : g_(g), dig_(dig) {
        for (int y = 1; y <= 20; ++y) {
            for (int x = 1; x <= 20; ++x) {
                if (g.at(x, y) == -2) boxes_.push_back({x, y});
                if (g.at(x, y) == 5) bricks_.push_back({x, y});
                if (g.at(x, y) == -6) start_ = {x, y};
            }
        }
        search();
    }

    bool reached(Cell c) const { return reached_.count({c.x, c.y}) > 0; }
    bool allTaken() const { return allTaken_; }
    bool won() const { return won_; }

private:
    // The cell alone is not enough: coming back to it with another box taken or brick dug is a new
    // state with new ways on. Bit i of taken stands for boxes_[i], bit i of dug for bricks_[i];
    // taken 5 means boxes 0 and 2. The default ordering is what std::set needs.
    struct State {
        int x, y;
        unsigned taken, dug;
        auto operator<=>(const State&) const = default;
    };

    int bitOf(const std::vector<Cell>& cells, int x, int y) const {
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == Cell{x, y}) return static_cast<int>(i);
        return -1;
    }
    bool solid(int x, int y, unsigned dug) const {
        const int v = g_.at(x, y);
        if (v == 6) return true;
        // The bit exists only for bricks of rows and columns 1 to 20; elsewhere bitOf() gives -1,
        // which must not be shifted by. So callers rule out cells beyond the field before they
        // ask.
        return v == 5 && !(dug >> bitOf(bricks_, x, y) & 1u);
    }
    bool open(int x, int y, unsigned dug) const {
        // The range is tested first, because solid() must not be asked about a brick outside the
        // field.
        return x >= 1 && x <= 20 && y >= 1 && y <= 20 && !solid(x, y, dug) &&
               (dig_ || g_.at(x, y) != -5);
    }
    bool ladder(int x, int y, unsigned taken) const {
        const int v = g_.at(x, y);
        // A -3 cell is a ladder only once every box is taken. With two boxes full() is 3, so taken
        // 1 leaves it shut; with no boxes full() is 0 and it is a ladder from the start.
        return v == 2 || (v == -3 && taken == full());
    }
    unsigned full() const { return (1u << boxes_.size()) - 1; }

    // Breadth first from the start cell. Each state is queued once, and taken and dug have
    // finitely many values, so the loop ends even where a walk can go in circles.
    void search() {
        std::set<State> seen;
        std::deque<State> todo;
        const auto visit = [&](State s) {
            const int b = bitOf(boxes_, s.x, s.y);
            // The box is taken before the state is looked up, so no state stands in a box's cell
            // without its bit. Falling through a box takes it too.
            if (b >= 0) s.taken |= 1u << b;
            if (seen.insert(s).second) todo.push_back(s);
        };
        visit({start_.x, start_.y, 0, 0});
        while (!todo.empty()) {
            const State s = todo.front();
            todo.pop_front();
            reached_.insert({s.x, s.y});
            if (s.taken == full()) allTaken_ = true;
            if (s.taken == full() && s.y == 1) won_ = true;
            const bool onLadder = ladder(s.x, s.y, s.taken);
            const bool onRope = g_.at(s.x, s.y) == 1;
            // Row 20 is its own floor and is tested before solid(), which keeps the border row
            // below it out of the question.
            const bool stands = s.y == 20 || onLadder || onRope || solid(s.x, s.y + 1, s.dug) ||
                                ladder(s.x, s.y + 1, s.taken);
            const auto go = [&](int x, int y) {
                if (open(x, y, s.dug)) visit({x, y, s.taken, s.dug});
            };
            // In the air the only move is down: no step aside and no digging. If the cell below is
            // closed to this walk, as an enemy's is without digging, the walk ends here.
            if (!stands) {
                go(s.x, s.y + 1);
                continue;
            }
            go(s.x - 1, s.y);
            go(s.x + 1, s.y);
            if (onLadder) go(s.x, s.y - 1);
            // Down from a ladder, off a rope, or onto a ladder whose top is underfoot.
            if (onLadder || onRope || ladder(s.x, s.y + 1, s.taken)) go(s.x, s.y + 1);
            if (!dig_ || onRope) continue;
            for (const int side : {-1, 1}) {
                const int b = bitOf(bricks_, s.x + side, s.y + 1);
                // Digs the brick diagonally below, if it is still there and the cell above it is
                // not solid.
                if (b >= 0 && solid(s.x + side, s.y + 1, s.dug) && s.x + side >= 1 &&
                    s.x + side <= 20 && !solid(s.x + side, s.y, s.dug)) {
                    // The player stays in place and only the dug bits change: dug 1 with b 2
                    // becomes 5. The new state then steps over the hole as any other.
                    visit({s.x, s.y, s.taken, s.dug | 1u << b});
                }
            }
        }
    }

    // Held by reference: the grid must outlive this object.
    const MapGrid& g_;
    bool dig_;
    Cell start_;
    std::vector<Cell> boxes_;
    std::vector<Cell> bricks_;
    std::set<std::pair<int, int>> reached_;
    bool allTaken_ = false;
    bool won_ = false;
};

// The lower bound must agree with a search of the walks without digging, state by state;
// the upper bound must leave as reachable all that a walk digging for good holes reaches.
TEST(Reach, BoundsAgreeWithASearchOfEveryWalk) {
    std::mt19937 rng(5);
    for (int round = 0; round < 1400; ++round) {
        // The later rooms mostly bricks, where the upper bound's digging is tried hardest.
        const MapGrid g = round < 1000 ? randomRoom(rng) : randomRoom(rng, 8, 70);
        SCOPED_TRACE(round);
        const Walks plain(g, false);
        const Walks digging(g, true);
        const auto findings = checkReach(g);

        bool everyBoxCertain = true;
        bool oneWalkFinding = false;
        std::optional<Severity> wayOutSeverity;
        for (const ReachFinding& f : findings) {
            if (f.kind == Kind::Box) {
                // Must agree both ways: a box is Certain exactly when the walk without digging
                // gets to it.
                EXPECT_EQ(f.severity == Severity::Certain, plain.reached(f.cell))
                    << "box " << f.cell.x << "," << f.cell.y;
                // One way only: a box the digging walk reaches may not be an Error, but a box it
                // misses may still be PlayTest.
                if (digging.reached(f.cell)) {
                    EXPECT_NE(f.severity, Severity::Error) << "box " << f.cell.x << "," << f.cell.y;
                }
                everyBoxCertain = everyBoxCertain && f.severity == Severity::Certain;
            } else if (f.kind == Kind::OneWalk) {
                oneWalkFinding = true;
                // It names two boxes no walk of its bound takes together.
                ASSERT_EQ(f.others.size(), 2u);
                EXPECT_EQ(g.at(f.others[0].x, f.others[0].y), -2);
                EXPECT_EQ(g.at(f.others[1].x, f.others[1].y), -2);
                EXPECT_NE(f.others[0], f.others[1]);
                // allTaken() asks for every box on the grid, so all but the two named are cleared
                // to leave the question about this pair.
                MapGrid pair = g;
                for (int y = 1; y <= 20; ++y) {
                    for (int x = 1; x <= 20; ++x) {
                        if (g.at(x, y) == -2 && Cell{x, y} != f.others[0] &&
                            Cell{x, y} != f.others[1]) {
                            pair.set(x, y, 0);
                        }
                    }
                }
                // An Error is a claim about walks that dig, a milder finding about walks that do
                // not, so the search digs only for an Error.
                EXPECT_FALSE(Walks(pair, f.severity == Severity::Error).allTaken());
                if (digging.allTaken()) {
                    EXPECT_NE(f.severity, Severity::Error);
                }
            } else {
                wayOutSeverity = f.severity;
            }
        }
        // Boxes may each be reachable and yet not together, say in two pits with no way out. Then
        // every box is Certain, and only a OneWalk finding can tell that the plain walk does not
        // take them all.
        EXPECT_EQ(everyBoxCertain && !oneWalkFinding, plain.allTaken());
        // An empty optional equals no severity, so without such a finding the plain walk must not
        // have won.
        EXPECT_EQ(wayOutSeverity == Severity::Certain, plain.won());
        if (digging.won()) {
            EXPECT_TRUE(wayOutSeverity.has_value() && *wayOutSeverity != Severity::Error);
        }
    }
}

}  // namespace
}  // namespace trellin
