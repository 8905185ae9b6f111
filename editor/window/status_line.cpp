// SPDX-License-Identifier: MIT
#include "editor/window/status_line.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "editor/field/field_document.h"
#include "editor/session/level_session.h"

namespace trellin {
namespace {

QString levelWords(const LevelSession& session) {
    if (session.sourcePath().empty()) return "new level";
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(session.sourcePath()))).fileName();
}

QString fieldWords(const LevelSession& session, const UnsavedWork& unsaved) {
    if (unsaved.field) return "unsaved changes";
    return session.sourcePath().empty() ? "no changes" : "saved";
}

QString codeWords(CodeState state, const UnsavedWork& unsaved) {
    switch (state) {
        case CodeState::Empty:
            return "no level code";
        case CodeState::Field:
            return "level code up to date";
        case CodeState::Other:
            break;
    }
    return unsaved.code ? "level code typed by hand" : "level code out of date";
}

}  // namespace

StatusLine::StatusLine(const LevelSession& session, QWidget* parent)
    : QStatusBar(parent), session_(session) {
    setObjectName("StatusLine");
    setSizeGripEnabled(false);
    // The two lines are placed by hand, not by a layout: a new text then repaints its line
    // alone, where a layout would lay out the window again at every step.
    lines_ = new QWidget(this);
    stateLabel_ = new QLabel(lines_);
    sentenceLabel_ = new QLabel(lines_);
    for (QLabel* label : {stateLabel_, sentenceLabel_}) label->setTextFormat(Qt::PlainText);
    lines_->setFixedHeight(2 * fontMetrics().height());
    lines_->installEventFilter(this);
    addWidget(lines_, 1);

    // Shown a moment after the step: the field's new pixels come first, and the steps of a
    // held key repaint the line once, not at each step.
    shown_ = new QTimer(this);
    shown_->setSingleShot(true);
    shown_->setInterval(kDelay);
    connect(shown_, &QTimer::timeout, this, &StatusLine::showChanges);
    connect(&session_, &LevelSession::sourceChanged, this, &StatusLine::scheduleRefresh);
    connect(&session_, &LevelSession::unsavedWorkChanged, this, &StatusLine::scheduleRefresh);
    connect(&session_, &LevelSession::codeChanged, this, &StatusLine::scheduleRefresh);
    connect(&session_.field(), &FieldDocument::cellsChanged, this, &StatusLine::scheduleRefresh);
    refresh();
}

QString StatusLine::stateText() const { return stateLabel_->text(); }

void StatusLine::scheduleRefresh() {
    refreshPending_ = true;
    if (!shown_->isActive()) shown_->start();
}

void StatusLine::refresh() {
    refreshPending_ = false;
    const UnsavedWork unsaved = session_.unsavedWork();
    stateLabel_->setText(levelWords(session_) + ", " + fieldWords(session_, unsaved) + ", " +
                         codeWords(session_.codeState(), unsaved));
}

void StatusLine::showSentence(const QString& sentence) {
    sentence_ = sentence;
    sentenceShown_ = false;
    if (!shown_->isActive()) shown_->start();
}

void StatusLine::showChanges() {
    if (refreshPending_) refresh();
    if (sentenceShown_) return;
    sentenceShown_ = true;
    sentenceLabel_->setToolTip(sentence_);
    // Read whole by a screen reader's command for the status bar.
    sentenceLabel_->setAccessibleName(sentence_);
    fitSentence();
}

bool StatusLine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lines_ && event->type() == QEvent::Resize) {
        // The words start where the controls do, 8 pixels into the window.
        const int indent = std::max(0, kIndent - lines_->mapTo(window(), QPoint()).x());
        const int width = std::max(0, lines_->width() - indent);
        const int height = lines_->height() / 2;
        stateLabel_->setGeometry(indent, 0, width, height);
        sentenceLabel_->setGeometry(indent, height, width, height);
        fitSentence();
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusLine::fitSentence() {
    sentenceLabel_->setText(sentenceLabel_->fontMetrics().elidedText(sentence_, Qt::ElideRight,
                                                                     sentenceLabel_->width()));
}

}  // namespace trellin
