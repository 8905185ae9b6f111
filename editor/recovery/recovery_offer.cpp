// SPDX-License-Identifier: MIT
#include "editor/recovery/recovery_offer.h"

#include <QDateTime>
#include <QFileInfo>

#include "editor/prompts/prompts.h"
#include "editor/recovery/recovery_keeper.h"
#include "editor/session/level_session.h"
#include "level/recovery/recovery_store.h"
#include "level/text/error_text.h"

namespace trellin {

// Builds the text from the copy alone. The path is held as bytes in the file system's encoding, so
// it is decoded first: /home/ann/levels/level1.txt reads "level1.txt (in /home/ann/levels)", and
// an empty path reads "a new level".
QString restoreQuestion(const RecoveryCopy& copy) {
    const QString source = QFile::decodeName(QByteArray::fromStdString(copy.sourcePath));
    const QString from = source.isEmpty() ? QString("a new level")
                                          : QFileInfo(source).fileName() + " (in " +
                                                QFileInfo(source).absolutePath() + ")";
    // changedAt counts milliseconds since the epoch and is shown in local time; 0 would read
    // 1970-01-01 00:00:00 on a machine set to UTC.
    const QString when =
        QDateTime::fromMSecsSinceEpoch(copy.changedAt).toString("yyyy-MM-dd HH:mm:ss");
    return "Trellin was closed without saving. Restore the unsaved level?\n\nFrom: " + from +
           "\nLast changed: " + when;
}

void offerRecoveryCopy(LevelSession& session, RecoveryKeeper& keeper, Prompts& prompts,
                       const QString& title) {
    OrphanSearch found = claimNewestOrphan(keeper.folder());
    const auto tell = [&](const std::string& message) {
        prompts.showError(title, QString::fromStdString(shownErrorText(message)));
    };
    // Told before the check for a newest copy, so these messages appear even when there is nothing
    // to restore.
    for (const std::string& damaged : found.damaged) tell(damaged);
    for (const std::string& kept : found.unclaimable) tell(kept);
    if (!found.newest) return;
    switch (prompts.askToRestore(title, restoreQuestion(found.newest->copy))) {
        case RestoreAnswer::Restore: {
            // The session takes the work before the keeper takes the copy: if restore() throws,
            // adopt() is not reached, and the move below would leave nothing to restore from.
            session.restore(found.newest->copy);
            // Until now the orphan stayed whole on disk; from here on it is this window's.
            keeper.adopt(std::move(*found.newest));
            break;
        }
        case RestoreAnswer::Discard:
            discardCopy(std::move(*found.newest));
            break;
        // Neither adopts nor discards: the claim simply ends with `found` when the function
        // returns.
        case RestoreAnswer::Later:
            break;
    }
}

}  // namespace trellin
