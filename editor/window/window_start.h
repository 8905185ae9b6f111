// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

namespace trellin {

class MainWindow;

// Shows `window`; once the event loop runs, offers a recovery copy left by a crash and then,
// with `mapPath`, opens that map as Open does, so that the window is on screen before a
// question or an error box comes up over it.
// Leaves the grid untouched until then.
void showWindow(MainWindow& window, const std::optional<QString>& mapPath);

}  // namespace trellin
