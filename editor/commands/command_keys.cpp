// SPDX-License-Identifier: MIT
#include "editor/commands/command_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

#include "editor/commands/command_table.h"

namespace trellin {
namespace {

// Connects the command table to the keyboard. Window and code box commands become QShortcuts,
// while field and play commands are matched against the table in an event filter. Either way they
// end in runCommand() with the same targets. For a watched text box the filter also decides
// whether the box or a window shortcut gets a key. The filter recognises the field, the code box
// and the play window by the pointers their setters store, so each setter has to be called before
// its keys work.
const Command* windowCommandTaking(QKeyCombination key) {
    for (const Command& command : commandTable()) {
        if (command.scope == KeyScope::Window && commandTakes(command, key, nullptr))
            return &command;
    }
    return nullptr;
}

}  // namespace

CommandKeys::CommandKeys(QWidget* window, CommandTargets targets)
    : QObject(window), targets_(targets) {
    for (const Command& command : commandTable()) {
        if (command.scope != KeyScope::Window || command.keys.isEmpty()) continue;
        auto* shortcut = new QShortcut(window);
        shortcut->setKeys(command.keys);
        shortcut->setAutoRepeat(command.repeats);
        // The lambda outlives this loop and keeps a pointer into the command table, so the table's
        // entries must stay in place as long as the shortcuts exist.
        const Command* entry = &command;
        connect(shortcut, &QShortcut::activated, this,
                [this, entry] { runCommand(*entry, targets_); });
    }
}

void CommandKeys::setField(QWidget* field) {
    field_ = field;
    field->installEventFilter(this);
}

// No pointer is kept: the filter treats a watched object that is neither the field nor the play
// window as a text box.
void CommandKeys::addLineBox(QWidget* box) { box->installEventFilter(this); }

void CommandKeys::setCodeBox(QWidget* box) {
    codeBox_ = box;
    box->installEventFilter(this);
    for (const Command& command : commandTable()) {
        if (command.scope != KeyScope::CodeBox) continue;
        auto* shortcut = new QShortcut(box);
        shortcut->setKeys(command.keys);
        // Limits the shortcut to the moments when the box itself has the focus, so the same keys
        // stay free for other commands elsewhere.
        shortcut->setContext(Qt::WidgetShortcut);
        const Command* entry = &command;
        connect(shortcut, &QShortcut::activated, this,
                [this, entry] { runCommand(*entry, targets_); });
    }
}

void CommandKeys::setPlayWindow(QWidget* window) {
    playWindow_ = window;
    window->installEventFilter(this);
}

void CommandKeys::run(std::string_view id) { runCommand(commandOf(id), targets_); }

QAction* CommandKeys::action(std::string_view id) {
    const Command& command = commandOf(id);
    // The action gets no shortcut of its own; the command's keys are bound separately.
    auto* item = new QAction(command.text, this);
    connect(item, &QAction::triggered, this,
            [this, entry = &command] { runCommand(*entry, targets_); });
    return item;
}

bool CommandKeys::eventFilter(QObject* watched, QEvent* event) {
    // Play keys come first, so during play they win over field commands on the same keys.
    // Otherwise runPlayKey() returns false at once and the field has its turn.
    if (watched == field_ && event->type() == QEvent::KeyPress)
        return runPlayKey(event) || runFieldKey(event);
    if (watched == playWindow_) {
        // The override arrives before Qt tries its shortcuts, so claiming it there keeps a window
        // shortcut from taking a play key.
        return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
               runPlayKey(event);
    }
    if (watched != field_ && event->type() == QEvent::ShortcutOverride)
        return claimForTextBox(watched, event);
    return false;
}

bool CommandKeys::runFieldKey(QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    for (const Command& command : commandTable()) {
        Qt::KeyboardModifiers passed;
        if (command.scope != KeyScope::Field ||
            !commandTakes(command, key->keyCombination(), &passed))
            continue;
        // A held key of a command that does not repeat is still swallowed, so its auto-repeats do
        // not reach the field widget.
        if (command.repeats || !key->isAutoRepeat()) runCommand(command, targets_, passed);
        return true;
    }
    return false;
}

bool CommandKeys::runPlayKey(QEvent* event) {
    // Asked at each key, so play keys take effect and lapse with the state of the level.
    if (!targets_.level.playing()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    for (const Command& command : commandTable()) {
        if (command.scope != KeyScope::Play ||
            !commandTakes(command, key->keyCombination(), nullptr))
            continue;
        // Claimed at its override, the key comes back as a press, which runs it.
        if (event->type() == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        if (command.repeats || !key->isAutoRepeat()) runCommand(command, targets_);
        return true;
    }
    return false;
}

bool CommandKeys::claimForTextBox(QObject* box, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Command* command = windowCommandTaking(key->keyCombination());
    // No window command wants this key, so the box handles the event as usual.
    if (command == nullptr) return false;
    // Accepting the override sends the key to the box itself; leaving it unaccepted lets
    // the window's shortcut have it.
    key->setAccepted(command->inTextBox == InTextBox::Kept ||
                     (command->inTextBox == InTextBox::KeptByCodeBox && box == codeBox_));
    // Returning true keeps the event from the box, whose own handling could accept it and undo the
    // choice just made.
    return true;
}

}  // namespace trellin
