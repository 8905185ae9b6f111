// SPDX-License-Identifier: MIT
#include "editor/window/bevel.h"

#include <QPainter>

namespace trellin {

// Mouse events pass through to whatever lies beneath.
Bevel::Bevel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(palette().color(QPalette::Dark));
    // drawLine paints both end points, so the dark lines stop one pixel short: at width 10 they
    // cover columns 0 to 8, leaving column 9 to the light line.
    painter.drawLine(0, 0, right - 1, 0);
    painter.drawLine(0, 0, 0, bottom - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}

}  // namespace trellin
