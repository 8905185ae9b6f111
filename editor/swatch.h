#pragma once

#include <QImage>
#include <QWidget>

namespace trellin {

// A small picture beside a palette item, stretched to its size without smoothing. It is
// also the source the field copies a material's tile from.
class Swatch : public QWidget {
    Q_OBJECT
public:
    explicit Swatch(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // Null while the swatch has no picture; it then shows the background behind it.
    const QImage& picture() const { return picture_; }

    // The picture to draw a cell from. A swatch without one gets a white picture of its
    // own size, which it shows from then on.
    const QImage& pictureForDrawing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace trellin
