// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include "level/region.h"

class QWidget;

namespace trellin {

// The keys of the region commands in one window, wherever the focus is not in a text box:
// Ctrl+C copies, Ctrl+X cuts, Ctrl+V pastes, X and Y flip, Alt with an arrow moves. The
// boxes given to keepFor() keep every one of these keys for their own text. Changes nothing
// itself: the window acts on the signals.
class RegionKeys : public QObject {
    Q_OBJECT
public:
    explicit RegionKeys(QWidget* window);

    void keepFor(QWidget* box);

signals:
    void copyPressed();
    void cutPressed();
    void pastePressed();
    void flipPressed(Flip flip);
    void movePressed(int dx, int dy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace trellin
