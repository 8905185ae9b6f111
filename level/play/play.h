// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"

namespace trellin {

// A play-test of a level by the movement rules of docs/reachability.md, one move at a time,
// with what the rules leave open to a game settled as that page's "Playing by these rules"
// says: a fall ends within the move that starts it; a dug hole refills kHoleRefillMoves moves
// later; enemies stand still and cannot be entered, passed or stood on, and a fall onto one
// ends play. The map is read once; nothing here changes it.

enum class Move : std::uint8_t { Left, Right, Up, Down, DigLeft, DigRight, Wait };

// Every move, in the order above.
inline constexpr std::array<Move, 7> kMoves = {Move::Left,    Move::Right,    Move::Up,  Move::Down,
                                               Move::DigLeft, Move::DigRight, Move::Wait};

// "left", "right", "up", "down", "dig-left", "dig-right", "wait".
std::string_view moveName(Move move);
// The move of one of those names, or none.
std::optional<Move> moveNamed(std::string_view name);

// A hole dug at move m refills at the end of move m + kHoleRefillMoves: time enough to drop in,
// walk over and climb out, not to dig a second shaft under the first.
inline constexpr int kHoleRefillMoves = 10;

// One thing a move did, with its short English sentence for the screen reader.
struct PlayEvent {
    enum class Kind : std::uint8_t {
        Moved,          // left or right into `cell`
        Climbed,        // up or down a ladder, or off a ladder's top, into `cell`
        Fell,           // `count` rows down the column, ending in `cell`
        TookBox,        // box `count` of `total`, in `cell`
        RescueLadders,  // the last box is taken: the rescue ladders are ladders now
        Dug,            // a hole opened in the bricks of `cell`
        Refilled,       // the hole in `cell` closed
        Bumped,         // the move was refused by `cell` (Edge: a cell off the field)
        Stayed,         // the move goes nowhere from here (`why`), or the player waited
        Won,            // in `count` moves
        Lost,           // `why`, at `cell`: the enemy fallen onto, or the hole refilled
    };
    enum class Why : std::uint8_t {
        None,
        Bricks,    // Bumped into bricks
        Concrete,  // Bumped into concrete
        Edge,      // Bumped into the field's edge
        Enemy,     // Bumped: an enemy's cell
        NoLadder,  // Stayed: up without a ladder to climb
        NoDig,     // Stayed: nothing to dig on that side, or not from here
        Waited,    // Stayed: the wait move
        Caught,    // Lost: fell onto an enemy
        Buried,    // Lost: the hole the player was in refilled
    };
    Kind kind;
    Cell cell = {};
    int count = 0;
    int total = 0;
    Why why = Why::None;

    // E.g. "climbed to row 12", "fell 4 rows", "took box 2 of 5", "won in 48 moves". Nothing
    // here throws but std::bad_alloc.
    std::string text() const;

    friend bool operator==(const PlayEvent&, const PlayEvent&) = default;
};

// The events' sentences in one line, joined by ", ": "fell 4 rows, took box 2 of 5".
std::string sentenceOf(const std::vector<PlayEvent>& events);

// A play-test in progress: the player's cell, the boxes taken, the open holes, the rescue
// ladders, the moves made and how play ended. Copies are independent plays.
class Play {
public:
    enum class Outcome : std::uint8_t { Playing, Won, Lost };

    // A hole dug open in bricks, and the move at whose end it is bricks again.
    struct Hole {
        Cell cell;
        int refillsAfterMove;  // the hole closes at the end of this move
        friend bool operator==(const Hole&, const Hole&) = default;
    };

    // The level of the field (columns and rows 1..20) of `grid`, the player at its figure.
    // A player starting in mid-air falls at once, before the first move, as do boxes passed:
    // startEvents() says what happened. Any value in any cell is fine: a code that is no
    // material is space.
    // Requires: exactly one player figure (code -6) in the field; throws std::invalid_argument
    // otherwise.
    explicit Play(const MapGrid& grid);

    // Makes one move and returns what happened, in order. Every move counts, also one that
    // goes nowhere. Once play has ended, returns nothing and changes nothing.
    std::vector<PlayEvent> step(Move move);

    const std::vector<PlayEvent>& startEvents() const { return startEvents_; }
    Cell player() const { return cellOf(player_); }
    int moves() const { return moves_; }
    int boxes() const { return boxes_; }
    int boxesTaken() const { return taken_; }
    bool taken(Cell cell) const;
    bool laddersOut() const { return laddersOut_; }
    const std::vector<Hole>& holes() const { return holes_; }
    bool open(Cell cell) const;
    Outcome outcome() const { return outcome_; }
    // Why play was lost, None while it is not.
    PlayEvent::Why lostWhy() const { return lostWhy_; }

    friend bool operator==(const Play&, const Play&) = default;

private:
    static constexpr int kSide = kFieldCells;
    static constexpr int kCells = kSide * kSide;
    enum class Ground : std::uint8_t { Space, Rope, Ladder, Bricks, Concrete, Box, Rescue, Enemy };

    static Cell cellOf(int i) { return {i % kSide + 1, i / kSide + 1}; }
    bool ladder(int i) const;
    bool solid(int i) const;
    bool stands(int i) const;
    void enter(int i, std::vector<PlayEvent>& events);
    void fall(std::vector<PlayEvent>& events);
    void refuse(int i, std::vector<PlayEvent>& events) const;
    void dig(int side, std::vector<PlayEvent>& events);
    void endOfMove(std::vector<PlayEvent>& events);

    std::array<Ground, kCells> ground_{};
    std::array<bool, kCells> gone_{};  // a box taken, or bricks dug open
    std::vector<Hole> holes_;
    std::vector<PlayEvent> startEvents_;
    int player_ = 0;
    int moves_ = 0;
    int boxes_ = 0;
    int taken_ = 0;
    bool laddersOut_ = false;
    Outcome outcome_ = Outcome::Playing;
    PlayEvent::Why lostWhy_ = PlayEvent::Why::None;
};

}  // namespace trellin
