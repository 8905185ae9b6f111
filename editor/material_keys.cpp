// SPDX-License-Identifier: MIT
#include "editor/material_keys.h"

#include <QApplication>
#include <QRadioButton>
#include <QShortcut>

#include "editor/material_palette.h"

namespace trellin {

void addMaterialKeys(QWidget* window, MaterialPalette* palette) {
    for (int position = 0; position < palette->count(); ++position) {
        // Position 0 gives key 1, and position 9 gives (9 + 1) % 10 = 0, key 0. An eleventh item
        // would claim key 1 again.
        const auto key = static_cast<Qt::Key>(Qt::Key_0 + (position + 1) % 10);
        // A window shortcut: text boxes claim their digits before it fires.
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        // The palette is the connection's context, so the lambda is disconnected when the palette
        // is destroyed.
        QObject::connect(shortcut, &QShortcut::activated, palette, [palette, position] {
            // Read before the selection changes, so the answer reflects where the user was.
            const bool focusInPalette = palette->isAncestorOf(QApplication::focusWidget());
            palette->setItemIndex(position);
            if (focusInPalette) palette->item(position)->setFocus(Qt::OtherFocusReason);
        });
    }
}

}  // namespace trellin
