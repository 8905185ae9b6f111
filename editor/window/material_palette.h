// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <QList>

class QRadioButton;

namespace trellin {

// The material palette: one radio button per material in palette order, one column.
// The arrow keys step through it, wrapping at both ends; only the selected button takes
// part in the Tab chain, so Tab leaves the palette in one step.
class MaterialPalette : public QGroupBox {
    Q_OBJECT
public:
    explicit MaterialPalette(const QString& title, QWidget* parent = nullptr);

    void addItem(const QString& caption, const QString& legend, const QRect& geometry);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return items_.at(index); }
    int count() const { return static_cast<int>(items_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateFocusPolicies();

    QList<QRadioButton*> items_;
};

}  // namespace trellin
