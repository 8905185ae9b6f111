// SPDX-License-Identifier: MIT
#include "editor/window/status_line.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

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
    auto* lines = new QWidget(this);
    auto* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stateLabel_ = new QLabel(lines);
    sentenceLabel_ = new QLabel(lines);
    // A long sentence (a row told as runs) is cut to the line, never widening the window.
    sentenceLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sentenceLabel_->setTextFormat(Qt::PlainText);
    stateLabel_->setTextFormat(Qt::PlainText);
    layout->addWidget(stateLabel_);
    layout->addWidget(sentenceLabel_);
    addWidget(lines, 1);

    connect(&session_, &LevelSession::sourceChanged, this, &StatusLine::scheduleRefresh);
    connect(&session_, &LevelSession::unsavedWorkChanged, this, &StatusLine::scheduleRefresh);
    connect(&session_, &LevelSession::codeChanged, this, &StatusLine::scheduleRefresh);
    connect(&session_.field(), &FieldDocument::cellsChanged, this, &StatusLine::scheduleRefresh);
    refresh();
}

QString StatusLine::stateText() const { return stateLabel_->text(); }

void StatusLine::scheduleRefresh() {
    // A fill changes the field and its saved state at once: the code is compared once.
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refreshPending_) refresh();
    });
}

void StatusLine::refresh() {
    refreshPending_ = false;
    const UnsavedWork unsaved = session_.unsavedWork();
    stateLabel_->setText(levelWords(session_) + ", " + fieldWords(session_, unsaved) + ", " +
                         codeWords(session_.codeState(), unsaved));
}

void StatusLine::showSentence(const QString& sentence) {
    sentence_ = sentence;
    sentenceLabel_->setToolTip(sentence);
    // Read whole by a screen reader's command for the status bar.
    sentenceLabel_->setAccessibleName(sentence);
    fitSentence();
}

void StatusLine::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    fitSentence();
}

void StatusLine::fitSentence() {
    sentenceLabel_->setText(sentenceLabel_->fontMetrics().elidedText(sentence_, Qt::ElideRight,
                                                                     sentenceLabel_->width()));
}

}  // namespace trellin
