// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QUndoStack;
class QWidget;

namespace trellin {

// The keys of the field's history in one window: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y
// redo, wherever the focus is in the window. Text boxes take these keys for their own text;
// the one-line boxes given to handOver() give them up to the history, the box given to
// keepFor() keeps all three. Changes nothing but the stack.
class HistoryKeys : public QObject {
    Q_OBJECT
public:
    HistoryKeys(QWidget* window, QUndoStack* history);

    void handOver(QWidget* box);
    void keepFor(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* kept_ = nullptr;
};

}  // namespace trellin
