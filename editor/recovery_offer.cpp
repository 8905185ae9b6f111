// SPDX-License-Identifier: MIT
#include "editor/recovery_offer.h"

#include <QDateTime>
#include <QFileInfo>

#include "editor/main_window.h"
#include "editor/prompts.h"
#include "editor/recovery_keeper.h"
#include "level/level_error.h"
#include "level/recovery_store.h"

namespace trellin {

// An empty source path means the level was never tied to a file. Otherwise the name comes first
// and its folder after it, so that levels with the same name can be told apart.
QString restoreQuestion(const RecoveryCopy& copy) {
    const QString source = QFile::decodeName(QByteArray::fromStdString(copy.sourcePath));
    const QString from = source.isEmpty() ? QString("a new level")
                                          : QFileInfo(source).fileName() + " (in " +
                                                QFileInfo(source).absolutePath() + ")";
    const QString when =
        QDateTime::fromMSecsSinceEpoch(copy.changedAt).toString("yyyy-MM-dd HH:mm:ss");
    return "Trellin was closed without saving. Restore the unsaved level?\n\nFrom: " + from +
           "\nLast changed: " + when;
}

// Works through the window, which owns the way to its keeper, its error display and its restore();
// only the question itself goes through `prompts`.
void offerRecoveryCopy(MainWindow& window, Prompts& prompts, const QString& title) {
    OrphanSearch found = claimNewestOrphan(window.recovery().folder());
    // Each message is wrapped in a LevelError because the window's showError() takes an error, not
    // a string.
    for (const std::string& damaged : found.damaged) window.showError(LevelError(damaged));
    for (const std::string& kept : found.unclaimable) window.showError(LevelError(kept));
    if (!found.newest) return;
    switch (prompts.askToRestore(title, restoreQuestion(found.newest->copy))) {
        case RestoreAnswer::Restore: {
            // Must come before adopt(), which moves the copy out of `found`. If restore() throws,
            // the copy has not been adopted.
            window.restore(found.newest->copy);
            // Until now the orphan stayed whole on disk; from here on it is this window's.
            window.recovery().adopt(std::move(*found.newest));
            break;
        }
        case RestoreAnswer::Discard:
            discardCopy(std::move(*found.newest));
            break;
        // Nothing is done to the copy here; it is neither adopted nor handed to discardCopy().
        case RestoreAnswer::Later:
            break;
    }
}

}  // namespace trellin
