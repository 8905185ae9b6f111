// SPDX-License-Identifier: MIT
#include "level/recovery/recovery_writer.h"

#include "level/formats/map_format.h"
#include "level/text/level_error.h"

namespace trellin {

// Runs the disk work of one editor's recovery copy on a worker thread, fed through a single
// waiting place, pending_. The hand-off methods overwrite that place under mutex_ and signal
// changed_; run() empties it and does the work with the mutex released. During that work own_
// belongs to the worker, so adopt(), close() and copyPath() call waitIdle() before they touch it.
RecoveryWriter::RecoveryWriter(std::string folder, FailureReport failed)
    : own_(std::move(folder)), failed_(std::move(failed)), thread_([this] { run(); }) {}

RecoveryWriter::~RecoveryWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RecoveryWriter::hand(RecoveryCopy copy) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(Work{std::move(copy), std::nullopt});
    }
    changed_.notify_all();
}

void RecoveryWriter::hand(const MapGrid& grid, RecoveryCopy copy) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_.emplace(Work{std::move(copy), grid});
    }
    changed_.notify_all();
}

void RecoveryWriter::handRemoval() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Fills the outer optional with an empty inner one. Assigning std::nullopt to pending_
        // would empty the outer one instead, and the removal would be lost.
        pending_.emplace(std::nullopt);
    }
    changed_.notify_all();
}

void RecoveryWriter::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void RecoveryWriter::adopt(ClaimedCopy claimed) {
    waitIdle();
    // Idle, and only this thread hands work: the writer's thread leaves own_ alone.
    own_.adopt(std::move(claimed));
}

void RecoveryWriter::close() {
    waitIdle();
    own_.close();
}

std::string RecoveryWriter::copyPath() {
    waitIdle();
    return own_.copyPath();
}

void RecoveryWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        // Work is looked at before stopping_, so what was handed before destruction is still
        // carried out.
        if (!pending_) return;
        std::optional<Work> work = std::move(*pending_);
        pending_.reset();
        // Set under the same lock that emptied pending_, so waitIdle() cannot see both clear while
        // work is under way.
        busy_ = true;
        lock.unlock();
        std::string failure;
        try {
            if (work) {
                if (work->grid) work->copy.mapText = formatMap(*work->grid);
                own_.write(work->copy);
            } else {
                own_.remove();
            }
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // Called with the mutex free but busy_ still true: the callback may hand new work, but
        // waitIdle() from inside it would never return.
        if (!failure.empty() && failed_) failed_(failure);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace trellin
