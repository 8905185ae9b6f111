// SPDX-License-Identifier: MIT
#include "editor/field/beside_window.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace trellin {

void placeBesideItsWindow(QWidget& dialog) {
    const QWidget* parent = dialog.parentWidget();
    const QWidget* window = parent != nullptr ? parent->window() : nullptr;
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr) return;
    const QRect outer = window->frameGeometry();
    const QRect room = screen->availableGeometry();
    const QSize size = dialog.frameGeometry().size().expandedTo(dialog.sizeHint());
    constexpr int kGap = 8;
    // A dialog taller than the screen would put the upper bound below room.top(), which
    // std::clamp() does not allow; the inner max() makes both bounds equal and the dialog starts
    // at the screen's top.
    const int top = std::clamp(outer.top(), room.top(),
                               std::max(room.top(), room.bottom() + 1 - size.height()));
    // QRect::right() is the last pixel inside, hence the + 1: a window from 100, 500 wide, puts
    // the dialog at 608.
    int left = outer.right() + 1 + kGap;
    if (left + size.width() > room.right() + 1) {
        left = outer.left() - kGap - size.width() >= room.left()
                   ? outer.left() - kGap - size.width()
                   : std::max(room.left(), room.right() + 1 - size.width());
    }
    dialog.move(left, top);
}

}  // namespace trellin
