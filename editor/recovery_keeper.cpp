// SPDX-License-Identifier: MIT
#include "editor/recovery_keeper.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include "editor/code_page_text.h"
#include "editor/field_document.h"
#include "level/map_format.h"
#include "level/recovery_writer.h"

namespace trellin {

// Both parts count: a box typed in and then emptied is modified but holds nothing to lose, and
// freshly loaded text is not modified.
bool holdsUnsavedText(const QTextDocument& code) { return code.isModified() && !code.isEmpty(); }

RecoveryKeeper::RecoveryKeeper(FieldDocument& document, QTextDocument& code, std::string folder,
                               QObject* parent)
    : QObject(parent), document_(document), code_(code), folder_(std::move(folder)) {
    writer_ = std::make_unique<RecoveryWriter>(folder_, [this](const std::string& m) {
        // From the writer's thread; the writer is joined before this object goes.
        QMetaObject::invokeMethod(
            this, [this, message = QString::fromStdString(m)] { emit failed(message); },
            Qt::QueuedConnection);
    });
    // The modified signals are needed beside the content ones: a save changes no cell or text, yet
    // it must lead keep() to hand the removal.
    connect(&document_, &FieldDocument::cellsChanged, this, &RecoveryKeeper::keep);
    connect(&document_, &FieldDocument::modifiedChanged, this, &RecoveryKeeper::keep);
    connect(&code_, &QTextDocument::contentsChanged, this, &RecoveryKeeper::keep);
    connect(&code_, &QTextDocument::modificationChanged, this, &RecoveryKeeper::keep);
}

// Defined here, where RecoveryWriter is a complete type, as the unique_ptr needs to delete it.
RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::setSourcePath(const QString& path) {
    // Made absolute so that the copy still names the right file if it is read from another working
    // directory. An empty path stays empty, which marks a new level.
    sourcePath_ = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

void RecoveryKeeper::keep() {
    if (closed_) return;
    if (!document_.isModified() && !holdsUnsavedText(code_)) {
        writer_->handRemoval();
        return;
    }
    // The copy gets its own strings on this thread, so the writer's thread never touches the live
    // documents.
    RecoveryCopy copy;
    copy.mapText = formatMap(document_.grid());
    copy.codeText = exactText(code_).toStdString();
    // Encoded to the file system's bytes; restoreQuestion() decodes them the same way.
    copy.sourcePath = QFile::encodeName(sourcePath_).toStdString();
    copy.changedAt = QDateTime::currentMSecsSinceEpoch();
    writer_->hand(std::move(copy));
}

void RecoveryKeeper::adopt(ClaimedCopy claimed) { writer_->adopt(std::move(claimed)); }

void RecoveryKeeper::close() {
    // Set before the writer closes, so a change signalled from now on cannot hand over a new copy.
    closed_ = true;
    writer_->close();
}

void RecoveryKeeper::waitIdle() { writer_->waitIdle(); }

std::string RecoveryKeeper::copyPath() { return writer_->copyPath(); }

}  // namespace trellin
