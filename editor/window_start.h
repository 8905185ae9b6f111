#pragma once

#include <QString>
#include <optional>

namespace trellin {

class MainWindow;

// Shows `window` and, with `mapPath`, opens that map as Open does once the event loop runs,
// so that the window is on screen before an error box of the reading comes up over it.
// Leaves the grid untouched until then.
void showWindow(MainWindow& window, const std::optional<QString>& mapPath);

}  // namespace trellin
