// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "level/recovery_store.h"

class QTextDocument;

namespace trellin {

class FieldDocument;
class RecoveryWriter;

// Whether a code box's text is typed work that closing would lose: changed since it was
// made or saved, and not empty.
bool holdsUnsavedText(const QTextDocument& code);

// Keeps the level's unsaved work in a recovery copy in `folder`: after every change of the
// field (each step, undo and redo) and of the code text it hands the copy (the map
// text, the box's text, the source path and the time) to a RecoveryWriter, and with nothing
// unsaved, the copy's removal. Editing never waits for the disk. A failure to write is
// told by failed(), on this object's thread; later changes try again.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // Requires: `document` and `code` outlive this object.
    RecoveryKeeper(FieldDocument& document, QTextDocument& code, std::string folder,
                   QObject* parent = nullptr);
    // The copy stays: a window destroyed without a normal close keeps its work.
    ~RecoveryKeeper() override;

    const std::string& folder() const { return folder_; }

    // The map file the work came from (opened or saved last); empty for a new level. The
    // next copy names it.
    void setSourcePath(const QString& path);
    const QString& sourcePath() const { return sourcePath_; }

    // Hands the work as it is now.
    void keep();
    // Makes a claimed orphan this window's copy (see OwnRecoveryCopy::adopt).
    void adopt(ClaimedCopy claimed);
    // The end of a normal close: no copy, no lock file, and nothing kept afterwards. Throws
    // LevelError when the copy cannot be deleted.
    void close();
    // Returns once every hand-off has reached the disk or failed.
    void waitIdle();
    // The copy's path once one was written; waits for the writer first.
    std::string copyPath();

signals:
    void failed(const QString& message);

private:
    FieldDocument& document_;
    QTextDocument& code_;
    QString sourcePath_;
    std::string folder_;
    bool closed_ = false;
    std::unique_ptr<RecoveryWriter> writer_;
};

}  // namespace trellin
