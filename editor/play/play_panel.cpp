// SPDX-License-Identifier: MIT
#include "editor/play/play_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/field/beside_window.h"
#include "editor/play/play_controller.h"

namespace trellin {

PlayPanel::PlayPanel(PlayController& controller, QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setObjectName("PlayPanel");
    setWindowTitle("Play");
    // The editor's window stays usable while this one is open.
    setModal(false);
    // The play keys come to the window itself.
    setFocusPolicy(Qt::StrongFocus);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    boxes_ = label("PlayBoxes");
    moves_ = label("PlayMoves");
    holes_ = label("PlayHoles");
    state_ = label("PlayState");
    state_->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow("Boxes taken:", boxes_);
    form->addRow("Moves:", moves_);
    form->addRow("Holes open:", holes_);
    form->addRow("State:", state_);
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        // In a dialog, push buttons are auto-default by default, and Enter would press one of
        // them.
        b->setAutoDefault(false);
        return b;
    };
    route_ = button("PlayRoute", "Show a way to win");
    step_ = button("PlayStep", "Step");
    QPushButton* restart = button("PlayRestart", "Restart");
    QPushButton* end = button("PlayEnd", "End play");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {route_, step_, restart, end}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(route_, &QPushButton::clicked, &controller_, &PlayController::showRoute);
    connect(step_, &QPushButton::clicked, &controller_, &PlayController::stepRoute);
    connect(restart, &QPushButton::clicked, &controller_, &PlayController::restart);
    // Closing hides the window, and hideEvent() then ends the play, so the button needs no call to
    // the controller.
    connect(end, &QPushButton::clicked, this, &QDialog::close);
    // The labels and buttons are refreshed from the controller on each change, so a click handler
    // never updates them itself.
    connect(&controller_, &PlayController::changed, this, &PlayPanel::refresh);
    refresh();
}

// Placement happens on the first showing only, so a position the user later gives the window is
// kept. Focus goes to the dialog itself, not to a child, because that is where the play keys
// arrive.
void PlayPanel::showBeside() {
    refresh();
    if (!placed_) placeBesideParent();
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void PlayPanel::hideEvent(QHideEvent* event) {
    // Ending a running play emits changed(), so refresh() runs once more while the window is being
    // hidden. With no play running, only the route is dropped.
    controller_.end();
    QDialog::hideEvent(event);
}

void PlayPanel::refresh() {
    const Play* play = controller_.play();
    boxes_->setText(play ? QString("%1 of %2").arg(play->boxesTaken()).arg(play->boxes()) : "");
    moves_->setText(play ? QString::number(play->moves()) : "");
    holes_->setText(play ? QString::number(play->holes().size()) : "");
    // Three cases: a running play shows its state, a failed start shows its reason through the
    // same state() call, and a play that was ended, with no reason stored, shows "ended".
    state_->setText(controller_.running() || !controller_.why().isEmpty() ? controller_.state()
                                                                          : "ended");
    route_->setEnabled(play != nullptr);
    step_->setEnabled(play != nullptr);
    route_->setText(controller_.routeRunning() ? "Stop" : "Show a way to win");
    // A position is present only while a route with moves is loaded: after 2 moves of 12 the
    // button reads "Step (2 of 12)", and a move by hand turns it back to "Step".
    const std::optional<int> at = controller_.routeAt();
    step_->setText(at ? QString("Step (%1 of %2)").arg(*at).arg(controller_.routeLength())
                      : QString("Step"));
}

void PlayPanel::placeBesideParent() {
    placed_ = true;
    placeBesideItsWindow(*this);
}

}  // namespace trellin
