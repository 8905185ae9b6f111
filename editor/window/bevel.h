// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace trellin {

// The sunken one-pixel frame behind the field: shadow on the left and top lines, light on
// the right and bottom ones. Seen only until the field has a picture.
class Bevel : public QWidget {
    Q_OBJECT
public:
    explicit Bevel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace trellin
