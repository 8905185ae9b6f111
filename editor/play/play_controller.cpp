// SPDX-License-Identifier: MIT
#include "editor/play/play_controller.h"

#include <stdexcept>

#include "level/play/route.h"

namespace trellin {
namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// The rescue ladder's code: where the ladders appear once the last box is taken.
constexpr std::int32_t kRescueCode = -3;

}  // namespace

PlayController::PlayController(QObject* parent) : QObject(parent) {
    timer_.setInterval(kRouteMoveMs);
    connect(&timer_, &QTimer::timeout, this, &PlayController::stepRoute);
}

// Ends a running play first, so listeners hear "play ended" before the new start. The grid is
// copied before reset(), which builds the play from that copy.
bool PlayController::start(const MapGrid& grid) {
    end();
    grid_ = grid;
    // Collected once from the starting grid; overlay() hands these cells out when the ladders are
    // out.
    rescue_.clear();
    for (int y = 1; y <= kFieldCells; ++y) {
        for (int x = 1; x <= kFieldCells; ++x) {
            if (grid_.at(x, y) == kRescueCode) rescue_.push_back({x, y});
        }
    }
    // An empty reason plus no play is how the panel tells an ended play from one that could not
    // start.
    why_.clear();
    try {
        reset();
    } catch (const std::invalid_argument&) {
        play_.reset();
        why_ = "cannot play: the field needs exactly one player";
        emit changed();
        emit said(why_);
        return false;
    }
    emit changed();
    const std::string start = sentenceOf(play_->startEvents());
    emit said(start.empty() ? QString("playing") : "playing, " + fromStd(start));
    return true;
}

// Rebuilds the play from the stored grid and leaves the route alone. A play can be lost by its
// start events, so the reason is taken from them here as well as in apply().
void PlayController::reset() {
    play_.emplace(grid_);
    lost_.clear();
    for (const PlayEvent& e : play_->startEvents()) {
        if (e.kind == PlayEvent::Kind::Lost) lost_ = fromStd(e.text());
    }
}

void PlayController::end() {
    dropRoute();
    if (!play_) return;
    // Cleared before the signals, so listeners that query the controller already find no play.
    play_.reset();
    emit changed();
    emit said("play ended");
}

void PlayController::move(Move move) {
    if (!play_) return;
    // By hand from here: the way shown so far stays played, the rest is the user's.
    dropRoute();
    apply(move);
}

void PlayController::apply(Move move) {
    const std::vector<PlayEvent> events = play_->step(move);
    // The reason for a loss is stored before changed() goes out, because listeners may read
    // state() from it.
    for (const PlayEvent& e : events) {
        if (e.kind == PlayEvent::Kind::Lost) lost_ = fromStd(e.text());
    }
    emit changed();
    // A move after play ended changes nothing and has no events.
    emit said(events.empty() ? state() : fromStd(sentenceOf(events)));
}

void PlayController::restart() {
    if (!play_) return;
    dropRoute();
    reset();
    emit changed();
    const std::string start = sentenceOf(play_->startEvents());
    emit said(start.empty() ? QString("restarted") : "restarted, " + fromStd(start));
}

// The route is computed from the starting grid, not from the present position, so play has to go
// back to the start before the route is followed. When there is no route, the current play stays
// as it is.
bool PlayController::loadRoute() {
    const std::optional<std::vector<Move>> route = winningRoute(grid_);
    if (!route) {
        emit said("no way without digging: play-test it");
        return false;
    }
    reset();
    route_ = *route;
    routeAt_ = 0;
    emit changed();
    return true;
}

void PlayController::showRoute() {
    if (!play_) return;
    // Stopping keeps the route and its index, so stepRoute() can carry on from there; calling
    // showRoute() again instead loads the route afresh from the start.
    if (timer_.isActive()) {
        stopRoute();
        emit changed();
        emit said(QString("stopped at move %1 of %2").arg(*routeAt_).arg(route_.size()));
        return;
    }
    if (!loadRoute()) return;
    emit said(QString("a way to win in %1 moves").arg(route_.size()));
    // An empty route has no move for the timer to make.
    if (route_.empty()) return;
    timer_.start();
    emit changed();
}

// Serves both the timer and single steps. Without a loaded route it loads one and plays its first
// move in the same call.
void PlayController::stepRoute() {
    if (!play_) return;
    if (!routeAt_) {
        if (!loadRoute()) return;
    }
    // Stepping past the end plays nothing; the finished route stays loaded.
    if (*routeAt_ >= routeLength()) {
        stopRoute();
        emit changed();
        return;
    }
    const Move next = route_[static_cast<std::size_t>(*routeAt_)];
    // The index and the timer are settled before apply() emits changed(), so listeners see the new
    // position. In a route of 3, the last step plays index 2, sets the index to 3 and stops the
    // timer.
    ++*routeAt_;
    if (*routeAt_ >= routeLength()) timer_.stop();
    apply(next);
}

void PlayController::stopRoute() { timer_.stop(); }

void PlayController::dropRoute() {
    timer_.stop();
    route_.clear();
    routeAt_.reset();
}

std::optional<int> PlayController::routeAt() const {
    // A loaded route with no moves counts as not shown, though its index is 0.
    if (route_.empty()) return std::nullopt;
    return routeAt_;
}

QString PlayController::state() const {
    // Without a play this is the reason the start failed, or empty when the last start succeeded.
    if (!play_) return why_;
    switch (play_->outcome()) {
        case Play::Outcome::Playing:
            return "playing";
        case Play::Outcome::Won:
            return QString("won in %1 move%2")
                .arg(play_->moves())
                .arg(play_->moves() == 1 ? "" : "s");
        case Play::Outcome::Lost:
            return lost_.isEmpty() ? QString("lost") : lost_;
    }
    return {};
}

PlayOverlay PlayController::overlay() const {
    PlayOverlay overlay;
    if (!play_) return overlay;
    overlay.player = play_->player();
    for (int y = 1; y <= kFieldCells; ++y) {
        for (int x = 1; x <= kFieldCells; ++x) {
            if (play_->taken({x, y})) overlay.taken.push_back({x, y});
        }
    }
    for (const Play::Hole& h : play_->holes()) overlay.holes.push_back(h.cell);
    // The rescue cells are left out until the play reports its ladders out.
    if (play_->laddersOut()) overlay.ladders = rescue_;
    return overlay;
}

}  // namespace trellin
