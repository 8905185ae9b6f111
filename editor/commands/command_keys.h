// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <string_view>

#include "editor/commands/command_table.h"

class QAction;
class QWidget;

namespace trellin {

struct Command;

// Binds the command table's keys in one window to their targets: window keys as the window's
// shortcuts, the field's keys while the field has the focus, the code box's while it has it.
// While the target plays, the play keys come first on the field and act in the Play window.
// Text boxes keep the window keys their entries say they keep. Buttons and menu items run
// their commands through run() and action(). Changes nothing itself but through the targets.
// Requires: the targets outlive this object; the widgets given are the window's.
class CommandKeys : public QObject {
    Q_OBJECT
public:
    CommandKeys(QWidget* window, CommandTargets targets);

    void setField(QWidget* field);
    void addLineBox(QWidget* box);
    void setCodeBox(QWidget* box);
    void setPlayWindow(QWidget* window);

    void run(std::string_view id);
    // A menu item for the command, captioned with its text; owned by this object.
    QAction* action(std::string_view id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool runFieldKey(QEvent* event);
    bool runPlayKey(QEvent* event);
    bool claimForTextBox(QObject* box, QEvent* event);

    CommandTargets targets_;
    QWidget* field_ = nullptr;
    QWidget* codeBox_ = nullptr;
    QWidget* playWindow_ = nullptr;
};

}  // namespace trellin
