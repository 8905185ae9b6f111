// SPDX-License-Identifier: MIT
#include "editor/window/enter_clicks_button.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace trellin {

void clickOnEnter(QAbstractButton* button) {
    button->installEventFilter(new EnterClicksButton(button));
}

bool EnterClicksButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Only a plain Enter: a held key does not repeat the command, as with Space.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button == nullptr || !button->isEnabled() || !button->hasFocus()) return false;
    if (!key->isAutoRepeat()) button->click();
    return true;
}

}  // namespace trellin
