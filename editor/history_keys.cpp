// SPDX-License-Identifier: MIT
#include "editor/history_keys.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QUndoStack>
#include <QWidget>

namespace trellin {
namespace {

const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
const QKeySequence kRedoToo(Qt::CTRL | Qt::Key_Y);

bool isHistoryKey(const QKeyEvent& event) {
    // The whole combination must match, so Ctrl+Alt+Z is no history key; the keypad flag is
    // dropped first, as it would spoil the match.
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    return pressed == kUndo || pressed == kRedo || pressed == kRedoToo;
}

}  // namespace

HistoryKeys::HistoryKeys(QWidget* window, QUndoStack* history) : QObject(window) {
    auto* undo = new QShortcut(kUndo, window);
    connect(undo, &QShortcut::activated, history, &QUndoStack::undo);
    auto* redo = new QShortcut(window);
    redo->setKeys({kRedo, kRedoToo});
    connect(redo, &QShortcut::activated, history, &QUndoStack::redo);
}

void HistoryKeys::handOver(QWidget* box) { box->installEventFilter(this); }

void HistoryKeys::keepFor(QWidget* box) {
    // Holds one box: a second call replaces it, and the earlier box, still filtered, then gives
    // its keys up to the history.
    kept_ = box;
    box->installEventFilter(this);
}

bool HistoryKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isHistoryKey(*key)) return false;
    // Accepting the override sends the key to the box itself; leaving it unaccepted lets
    // the window's shortcut have it.
    key->setAccepted(watched == kept_);
    // Ends the event here: a text box that received it would accept the override for its own undo,
    // and the window's shortcut would not fire.
    return true;
}

}  // namespace trellin
