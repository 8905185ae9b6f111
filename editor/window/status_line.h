// SPDX-License-Identifier: MIT
#pragma once

#include <QStatusBar>
#include <QString>

class QLabel;
class QTimer;

namespace trellin {

class LevelSession;

// The strip under the controls: which level is open, whether its field is saved, whether the
// code box holds the field's level code, and the sentence a screen reader was told last, so
// that what is heard is seen too. It reads the session when it changes, once per event, and
// changes nothing. Throws nothing but std::bad_alloc.
// Requires: `session` outlives this object.
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kDelay = 40;  // milliseconds
    static constexpr int kIndent = 8;  // pixels into the window, as the controls

    StatusLine(const LevelSession& session, QWidget* parent);

    // "castle.trq, unsaved changes, level code out of date"
    QString stateText() const;
    // The last sentence whole; the line shows as much of it as fits.
    QString sentence() const { return sentence_; }

    void showSentence(const QString& sentence);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reads the session now rather than after the delay.
    void refresh();
    void scheduleRefresh();
    void showChanges();
    void fitSentence();

    const LevelSession& session_;
    QWidget* lines_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QLabel* sentenceLabel_ = nullptr;
    QString sentence_;
    QTimer* shown_ = nullptr;
    bool refreshPending_ = false;
    bool sentenceShown_ = true;
};

}  // namespace trellin
