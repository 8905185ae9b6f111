// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "level/grid/map_grid.h"
#include "level/recovery/recovery_store.h"

namespace trellin {

// Keeps an editor's own recovery copy on a thread of its own, so that the editor never
// waits for the disk. What is handed while a write runs waits; a later hand-off replaces
// it, so the latest state wins and fast changes fold into one write. A failure is told to
// `failed` (on the writer's thread) with its message; the next hand-off tries again.
// Requires: one thread hands, adopts, waits and closes.
class RecoveryWriter {
public:
    using FailureReport = std::function<void(const std::string& message)>;

    RecoveryWriter(std::string folder, FailureReport failed);
    // Finishes what was handed; the copy stays, as after a crash.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // The copy is to become `copy`.
    void hand(RecoveryCopy copy);
    // The copy is to become `copy` with the map text of `grid`, which is made on the
    // writer's thread: the caller's thread only copies the cells.
    void hand(const MapGrid& grid, RecoveryCopy copy);
    // There is to be no copy.
    void handRemoval();
    // Returns once everything handed is on disk (or has failed).
    void waitIdle();
    // Makes a claimed copy this editor's own (see OwnRecoveryCopy::adopt), once idle.
    void adopt(ClaimedCopy claimed);
    // The end of a normal run, once idle: no copy and no lock file. Throws LevelError as
    // OwnRecoveryCopy::close().
    void close();
    // The path of the copy, once there is one.
    std::string copyPath();

private:
    void run();

    OwnRecoveryCopy own_;
    FailureReport failed_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // A copy as handed: its map text still to be made from `grid` when there is one.
    struct Work {
        RecoveryCopy copy;
        std::optional<MapGrid> grid;
    };
    // Outer: something is waiting; inner: the copy, or nothing for a removal.
    std::optional<std::optional<Work>> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace trellin
