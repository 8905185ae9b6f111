// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QLineEdit;

namespace trellin {

// Makes a screen reader say `box`'s name when Tab reaches it. A line box selects its text
// as it takes the focus from Tab, and Qt tells assistive technologies of the caret moving
// before it tells them of the focus; a screen reader then takes the box for one it was
// already in and says nothing of it. Here the selection follows the focus instead, once
// the focus is told: what the box shows is the same. The filter belongs to the box.
void selectAfterFocus(QLineEdit* box);

class SelectAfterFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool resending_ = false;
};

}  // namespace trellin
