// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <vector>

#include "editor/field/field_view.h"
#include "level/grid/map_grid.h"
#include "level/play/play.h"

namespace trellin {

// A play-test of a copy of the field: its moves by hand, a restart, and the way to win shown
// move by move (on a timer, or a step at a time), which a move by hand leaves for play by
// hand from there. Each move's sentence goes out through said(); every change of what the
// Play window shows or the field draws over its picture through changed(). It never changes
// the grid it was started on: it holds its own copy.
class PlayController : public QObject {
    Q_OBJECT
public:
    // Between two moves of the way to win when shown on the timer: time to follow each.
    static constexpr int kRouteMoveMs = 300;

    explicit PlayController(QObject* parent = nullptr);

    // Starts play on `grid` and tells whether it could: a field without exactly one player
    // cannot be played, and why() says so. Either way, says what happened.
    bool start(const MapGrid& grid);
    // Ends play; the overlay becomes empty. Nothing when play is not running.
    void end();
    bool running() const { return play_.has_value(); }
    // The play running; null while none is.
    const Play* play() const { return play_ ? &*play_ : nullptr; }
    // Why play could not start; empty when it did.
    const QString& why() const { return why_; }

    // A move by hand; it stops the way to win being shown.
    void move(Move move);
    // Back to the start of the same field.
    void restart();
    // From the start, the way to win at kRouteMoveMs a move; while it is shown, stops it
    // where it is. Without a way, says so and plays nothing.
    void showRoute();
    // The next move of the way to win, from the start when it is not being shown.
    void stepRoute();
    bool routeRunning() const { return timer_.isActive(); }
    // Moves of the way to win played so far, and its length; none while it is not shown.
    std::optional<int> routeAt() const;
    int routeLength() const { return static_cast<int>(route_.size()); }

    // "playing", "won in 12 moves", "lost: ...", or why play could not start.
    QString state() const;
    // What the field draws over its picture; empty while play is not running.
    PlayOverlay overlay() const;

signals:
    void changed();
    void said(const QString& sentence);

private:
    void reset();
    void apply(Move move);
    // Loads the way to win from the start; tells whether there is one, saying when not.
    bool loadRoute();
    void stopRoute();
    // Play goes on by hand: the way is no longer being shown.
    void dropRoute();

    MapGrid grid_;
    std::optional<Play> play_;
    QString why_;
    QString lost_;
    std::vector<Cell> rescue_;
    // The way to win while it is being shown or stepped, and the moves of it made so far.
    std::vector<Move> route_;
    std::optional<int> routeAt_;
    QTimer timer_;
};

}  // namespace trellin
