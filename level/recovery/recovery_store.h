// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/files/unique_fd.h"
#include "level/recovery/recovery_copy.h"

namespace trellin {

// The recovery folder holds, for each editor, "<id>.copy" (its recovery copy) and
// "<id>.lock", on which the editor holds an advisory flock() for as long as it runs. The
// lock sits on a file of its own because a copy file is made anew by renaming a new file
// over it (see OwnRecoveryCopy::write()), which would leave a lock on the old inode. A copy whose
// lock is free belongs to no running editor: an orphan. Whoever takes a lock checks that the file
// it locked is still the one at the path, as a lock file may be removed by its holder at any time.
// An editor creates its lock before its first copy and removes its copy before its lock.

// A copy taken out of the folder with its lock held, so that no other editor offers it
// meanwhile. Letting it go (destroying it) frees the lock and leaves both files.
struct ClaimedCopy {
    std::string folder;
    std::string id;
    UniqueFd lock;
    RecoveryCopy copy;

    std::string copyPath() const;
};

struct OrphanSearch {
    // The orphan changed last, by the time the copy itself records.
    std::optional<ClaimedCopy> newest;
    // One message for each copy that could not be read; each was renamed to "<id>.damaged",
    // where it stays, so that it is told once and never offered.
    std::vector<std::string> damaged;
    // One message for each copy whose lock could not be taken for a reason other than a
    // running editor holding it (a read-only folder, a lock file that is no file): the copy
    // stays as it is, and is told again at each search until it can be claimed.
    std::vector<std::string> unclaimable;
};

// Claims the newest orphan of `folder`; the other orphans stay for later starts. Lock files
// left without a copy are removed, and so are the temporary files of copies whose writing
// was cut (see removeLeftoverTemporaryFiles()). Nothing that is not a regular file is ever
// opened as a copy. A missing or unreadable folder finds nothing. Throws nothing but
// std::bad_alloc.
OrphanSearch claimNewestOrphan(const std::string& folder);

// Deletes a claimed copy and its lock file. Throws LevelError "Cannot delete file <path>
// (<reason>)" when the copy cannot be deleted; the lock is freed either way.
void discardCopy(ClaimedCopy claimed);

// One editor's own copy in the folder. Nothing touches the disk before the first write.
// Not thread-safe: one thread at a time.
class OwnRecoveryCopy {
public:
    explicit OwnRecoveryCopy(std::string folder) : folder_(std::move(folder)) {}
    // Frees the lock; the copy, if there is one, stays for the next start.
    ~OwnRecoveryCopy();
    OwnRecoveryCopy(const OwnRecoveryCopy&) = delete;
    OwnRecoveryCopy& operator=(const OwnRecoveryCopy&) = delete;

    const std::string& folder() const { return folder_; }
    // Empty before the first write or adoption.
    std::string copyPath() const;

    // Replaces the copy, first making the folder (mode 0700) and taking the lock when
    // needed. The copy file is kept open, and each write goes into the slot that does not
    // hold the last one, in place (pwrite, then fdatasync), so that a write cut anywhere
    // leaves the previous copy whole. The file is made anew with the safe save, its slots
    // sized for the copy, at the first write, when the copy outgrows its slot, and after a
    // write failed, an adoption or a removal. The folder's leftover temporary files are
    // looked for before the first safe save into it in this process (and at every search for
    // orphans). Throws LevelError naming the file or folder that could not be made and why,
    // the safe save's error, or "Stream write error" when a slot could not be written; the
    // copy on disk is then the previous one.
    void write(const RecoveryCopy& copy);
    // Deletes the copy; the lock stays. Throws LevelError "Cannot delete file <path>
    // (<reason>)" when the copy stays.
    void remove();
    // The end of a normal run: deletes the copy, then the lock file. Throws as remove().
    void close();
    // Makes a claimed copy this editor's own: its lock is kept and later writes replace it.
    // This editor's previous copy and lock file are deleted.
    void adopt(ClaimedCopy claimed);

private:
    void takeLock();
    void deleteLockFile();
    void makeFileAnew(const std::string& slot);

    std::string folder_;
    std::string id_;
    UniqueFd lock_;
    bool copyOnDisk_ = false;
    // The copy file, open while its slots may be written in place.
    UniqueFd file_;
    std::size_t slotSize_ = 0;
    // The generation of the last copy written, and the slot the next one goes into.
    std::uint64_t generation_ = 0;
    int nextSlot_ = 0;
};

}  // namespace trellin
