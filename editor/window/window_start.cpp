// SPDX-License-Identifier: MIT
#include "editor/window/window_start.h"

#include <QTimer>

#include "editor/window/main_window.h"

namespace trellin {

void showWindow(MainWindow& window, const std::optional<QString>& mapPath) {
    window.show();
    // Unsaved work from a crash comes first, before a map given at start replaces the field.
    QTimer::singleShot(0, &window, [&window, mapPath] {
        window.offerRecovery();
        if (mapPath) window.openMap(*mapPath);
    });
}

}  // namespace trellin
