// SPDX-License-Identifier: MIT
#include "editor/recovery/recovery_keeper.h"

#include <QDateTime>
#include <QTextDocument>

#include "editor/field/field_document.h"
#include "editor/session/code_page_text.h"
#include "editor/session/level_session.h"
#include "level/recovery/recovery_writer.h"

namespace trellin {

RecoveryKeeper::RecoveryKeeper(LevelSession& session, std::string folder, QObject* parent)
    : QObject(parent), session_(session), folder_(std::move(folder)) {
    writer_ = std::make_unique<RecoveryWriter>(folder_, [this](const std::string& m) {
        // From the writer's thread; the writer is joined before this object goes.
        QMetaObject::invokeMethod(
            this,
            [this, message = QString::fromStdString(m)] {
                // The next keep() tries again, whatever it hands.
                handed_.reset();
                emit failed(message);
            },
            Qt::QueuedConnection);
    });
    connect(&session_.field(), &FieldDocument::cellsChanged, this, &RecoveryKeeper::keep);
    connect(&session_, &LevelSession::codeChanged, this, &RecoveryKeeper::keep);
    connect(&session_, &LevelSession::unsavedWorkChanged, this, &RecoveryKeeper::keep);
    // The copy names the level's file: a copy of an opened level must name the new one.
    connect(&session_, &LevelSession::sourceChanged, this, &RecoveryKeeper::keep);
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::keep() {
    if (closed_) return;
    if (!session_.unsavedWork().any()) {
        if (handed_ && !handed_->grid) return;
        writer_->handRemoval();
        handed_.emplace();
        return;
    }
    // The map text is made on the writer's thread.
    RecoveryCopy copy;
    copy.codeText = exactText(session_.codeText()).toStdString();
    copy.sourcePath = session_.sourcePath();
    const MapGrid& grid = session_.field().grid();
    if (handed_ && handed_->grid && *handed_->grid == grid && handed_->codeText == copy.codeText &&
        handed_->sourcePath == copy.sourcePath) {
        return;
    }
    handed_ = Handed{grid, copy.codeText, copy.sourcePath};
    copy.changedAt = QDateTime::currentMSecsSinceEpoch();
    writer_->hand(grid, std::move(copy));
}

void RecoveryKeeper::adopt(ClaimedCopy claimed) {
    // The copy is the adopted one now: the next keep() writes over it.
    handed_.reset();
    writer_->adopt(std::move(claimed));
}

void RecoveryKeeper::close() {
    closed_ = true;
    writer_->close();
}

void RecoveryKeeper::waitIdle() { writer_->waitIdle(); }

std::string RecoveryKeeper::copyPath() { return writer_->copyPath(); }

}  // namespace trellin
