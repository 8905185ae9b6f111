// SPDX-License-Identifier: MIT
#include "editor/region_keys.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>
#include <array>

namespace trellin {
namespace {

// One arrow key and the step it stands for. Rows count downwards, so Up is dy -1 and Down is dy 1.
struct Move {
    Qt::Key key;
    int dx;
    int dy;
};
constexpr std::array<Move, 4> kMoves{{
    {Qt::Key_Left, -1, 0},
    {Qt::Key_Right, 1, 0},
    {Qt::Key_Up, 0, -1},
    {Qt::Key_Down, 0, 1},
}};

QKeySequence keys(QKeyCombination combination) { return QKeySequence(combination); }

// The constructor and isRegionKey() share these sequences, so the keys that act in the window and
// the keys a box keeps stay the same set.
const QKeySequence kCopy = keys(Qt::CTRL | Qt::Key_C);
const QKeySequence kCut = keys(Qt::CTRL | Qt::Key_X);
const QKeySequence kPaste = keys(Qt::CTRL | Qt::Key_V);
const QKeySequence kFlipLeftToRight = keys(QKeyCombination(Qt::Key_X));
const QKeySequence kFlipTopToBottom = keys(QKeyCombination(Qt::Key_Y));

bool isRegionKey(const QKeyEvent& event) {
    // Arrows can arrive marked as keypad keys, and the comparison is exact, so that mark is
    // dropped first. Other modifiers stay: Ctrl+Shift+C does not match Ctrl+C.
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const QKeySequence& key : {kCopy, kCut, kPaste, kFlipLeftToRight, kFlipTopToBottom}) {
        if (pressed == key) return true;
    }
    for (const Move& move : kMoves) {
        if (pressed == keys(Qt::ALT | move.key)) return true;
    }
    return false;
}

}  // namespace

// The window is parent to this object and to each shortcut, so they go when it goes. A new key
// added here must also be known to isRegionKey(), or boxes will not keep it.
RegionKeys::RegionKeys(QWidget* window) : QObject(window) {
    const auto add = [window](const QKeySequence& key) { return new QShortcut(key, window); };
    connect(add(kCopy), &QShortcut::activated, this, &RegionKeys::copyPressed);
    connect(add(kCut), &QShortcut::activated, this, &RegionKeys::cutPressed);
    connect(add(kPaste), &QShortcut::activated, this, &RegionKeys::pastePressed);
    connect(add(kFlipLeftToRight), &QShortcut::activated, this,
            [this] { emit flipPressed(Flip::LeftToRight); });
    connect(add(kFlipTopToBottom), &QShortcut::activated, this,
            [this] { emit flipPressed(Flip::TopToBottom); });
    for (const Move& move : kMoves) {
        // A held key moves on, one step a repeat, as a held arrow moves the cursor.
        connect(add(keys(Qt::ALT | move.key)), &QShortcut::activated, this,
                [this, move] { emit movePressed(move.dx, move.dy); });
    }
}

void RegionKeys::keepFor(QWidget* box) { box->installEventFilter(this); }

// Qt sends ShortcutOverride to the focused widget before it tries shortcuts. Accepting it makes
// the key come back as an ordinary key press, which this filter lets through: Ctrl+V in a kept box
// pastes text there and pastePressed() is not emitted.
bool RegionKeys::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isRegionKey(*key)) return false;
    // Accepted, the key goes to the box rather than to the window's shortcut.
    key->accept();
    // Stops the override here, so the box's own handling cannot change the answer.
    return true;
}

}  // namespace trellin
