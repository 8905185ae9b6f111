// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QAbstractButton;

namespace trellin {

// Makes Enter and the keypad's Enter click `button` while it has the keyboard focus, as Space
// does, without making it a default button: Enter pressed anywhere else still reaches the
// widget that has the focus and clicks nothing. The filter belongs to the button. Throws
// nothing itself; the click runs the button's handlers.
void clickOnEnter(QAbstractButton* button);

class EnterClicksButton : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace trellin
