// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "level/grid/map_grid.h"
#include "level/recovery/recovery_store.h"

namespace trellin {

class LevelSession;
class RecoveryWriter;

// Keeps the session's unsaved work in a recovery copy in `folder`: after every change of the
// field (each step, undo and redo) and of the code text it hands the copy (the field's cells,
// the code text, the level's file and the time) to a RecoveryWriter, whose thread makes the
// map text, and with nothing unsaved, the copy's removal. Editing never waits for the disk.
// A step tells of itself more than once (its cells, and whether the work is now unsaved);
// what is the same as the last hand-off is not handed again, so a step makes one hand-off.
// A failure to write is told by failed(), on this object's thread; the next keep() then
// hands again, changed or not.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // Requires: `session` outlives this object.
    RecoveryKeeper(LevelSession& session, std::string folder, QObject* parent = nullptr);
    // The copy stays: a window destroyed without a normal close keeps its work.
    ~RecoveryKeeper() override;

    const std::string& folder() const { return folder_; }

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
    LevelSession& session_;
    std::string folder_;
    bool closed_ = false;
    // What was last handed: the removal (no grid), or the cells and the copy's texts.
    struct Handed {
        std::optional<MapGrid> grid;
        std::string codeText;
        std::string sourcePath;
    };
    std::optional<Handed> handed_;
    std::unique_ptr<RecoveryWriter> writer_;
};

}  // namespace trellin
