// SPDX-License-Identifier: MIT
#include "editor/window/material_palette.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace trellin {

MaterialPalette::MaterialPalette(const QString& title, QWidget* parent)
    : QGroupBox(title, parent) {}

void MaterialPalette::addItem(const QString& caption, const QString& legend,
                              const QRect& geometry) {
    auto* button = new QRadioButton(caption, this);
    button->setToolTip(legend);
    button->setAccessibleDescription(legend);
    // The number equals the item's index, as the button is appended only below; the palette's own
    // objectName must be set beforehand.
    button->setObjectName(objectName() + "Item" + QString::number(items_.size()));
    button->setGeometry(geometry);
    button->installEventFilter(this);
    // Both the button switched on and the one switched off emit this, so clicks and setItemIndex()
    // alike update the policies.
    connect(button, &QRadioButton::toggled, this, [this] { updateFocusPolicies(); });
    items_.append(button);
    updateFocusPolicies();
}

int MaterialPalette::itemIndex() const {
    for (int i = 0; i < count(); ++i) {
        if (items_[i]->isChecked()) return i;
    }
    return -1;
}

// Requires 0 <= index < count(), so the -1 of itemIndex() can't be passed back. Sibling radio
// buttons are auto-exclusive: checking one unchecks the other.
void MaterialPalette::setItemIndex(int index) { items_.at(index)->setChecked(true); }

bool MaterialPalette::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || count() == 0) {
        return QGroupBox::eventFilter(watched, event);
    }
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            step = 1;
            break;
        default:
            return QGroupBox::eventFilter(watched, event);
    }
    // With nothing checked, stepping starts from item 0.
    const int current = std::max(itemIndex(), 0);
    // Adding count() keeps the dividend from going negative: of 10 items, Up from 0 gives 9 % 10 =
    // 9, Down from 9 gives 20 % 10 = 0.
    const int next = (current + step + count()) % count();
    setItemIndex(next);
    items_[next]->setFocus(Qt::OtherFocusReason);
    // Consumed, so that the radio button's own arrow handling doesn't move again.
    return true;
}

void MaterialPalette::updateFocusPolicies() {
    // Tab skips widgets without Qt::TabFocus; a click still focuses any item.
    for (QRadioButton* button : items_) {
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

}  // namespace trellin
