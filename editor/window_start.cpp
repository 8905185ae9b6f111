/*
 * Shows the window, then queues the map's opening with its own path copy, dropped if the window is
 * destroyed.
 */
#include "editor/window_start.h"

#include <QTimer>

#include "editor/main_window.h"

namespace trellin {

void showWindow(MainWindow& window, const std::optional<QString>& mapPath) {
    window.show();
    if (!mapPath) return;
    QTimer::singleShot(0, &window, [&window, path = *mapPath] { window.openMap(path); });
}

}  // namespace trellin
