// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace trellin {

// Moves `dialog` beside its parent's window, right or else left, where it hides none of the
// field and what is framed there; on a screen too narrow for either, to the screen's right
// edge, over the window's right part (the field being on the left). Nothing without a
// parent on a screen.
void placeBesideItsWindow(QWidget& dialog);

}  // namespace trellin
