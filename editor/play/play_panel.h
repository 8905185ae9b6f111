// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace trellin {

class PlayController;

// The Play window, beside the editor's window: shows the play's boxes taken, moves, holes
// open and state, and the buttons of the way to win, restart and end. Its buttons take no
// keyboard focus, so that the play's keys (bound by the window's command keys) reach the
// window itself. Hiding it ends play.
// Requires: `controller` outlives the panel.
class PlayPanel : public QDialog {
    Q_OBJECT
public:
    explicit PlayPanel(PlayController& controller, QWidget* parent = nullptr);

    // Shows the window, placed beside its parent on its first showing, with the keyboard.
    void showBeside();

    QLabel* boxesLabel() const { return boxes_; }
    QLabel* movesLabel() const { return moves_; }
    QLabel* holesLabel() const { return holes_; }
    QLabel* stateLabel() const { return state_; }
    QPushButton* routeButton() const { return route_; }
    QPushButton* stepButton() const { return step_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void placeBesideParent();

    PlayController& controller_;
    QLabel* boxes_ = nullptr;
    QLabel* moves_ = nullptr;
    QLabel* holes_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* route_ = nullptr;
    QPushButton* step_ = nullptr;
    bool placed_ = false;
};

}  // namespace trellin
