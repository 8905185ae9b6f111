// SPDX-License-Identifier: MIT
#include "editor/window/select_after_focus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace trellin {

void selectAfterFocus(QLineEdit* box) { box->installEventFilter(new SelectAfterFocus(box)); }

bool SelectAfterFocus::eventFilter(QObject* watched, QEvent* event) {
    if (resending_ || event->type() != QEvent::FocusIn) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == nullptr) return false;
    // The box takes the focus as from a click, which leaves the caret where it is...
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    resending_ = true;
    QCoreApplication::sendEvent(box, &plain);
    resending_ = false;
    // ...and selects its text as Tab would, after Qt has told of the focus.
    QTimer::singleShot(0, box, [box = QPointer<QLineEdit>(box)] {
        if (box && box->hasFocus() && !box->hasSelectedText()) box->selectAll();
    });
    return true;
}

}  // namespace trellin
