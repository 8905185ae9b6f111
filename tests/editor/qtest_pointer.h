// SPDX-License-Identifier: MIT
#pragma once

#include <QTest>
#include <QWindow>

namespace trellin {

// QTest keeps across tests the buttons it believes held (a double click sent to a widget
// leaves one held) and the time of the last press (a first press soon after the last test's
// last press is taken for a double click). Releasing every button off the window clears
// both: each release also moves QTest's clock past the double-click interval.
inline void startPointerAfresh(QWindow* window) {
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseRelease(window, b, {}, QPoint(-1000, -1000));
    }
}

}  // namespace trellin
