// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

#include "level/grid/material.h"

namespace trellin {

// A small picture beside a palette item: a material's tile stretched to the swatch's size
// without smoothing. A swatch without a picture shows the background behind it.
class Swatch : public QWidget {
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent = nullptr);

    void setTile(const Tile& tile);
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace trellin
