// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace trellin {

// Replaces the file at `path` with `bytes` so that a failure never damages what was there,
// and so that the file stays what it was apart from its bytes.
//
// Symbolic links are followed, dangling ones too (at most 40 in a chain), and the file they
// lead to is written; the links stay. The file itself is written in one of two ways:
// - Replacement, the usual way: the bytes go to a temporary file ".trellin-XXXXXX" in the
//   file's folder, which gets the old file's permission bits, owner and group, and replaces
//   it by a rename only once every byte is written and flushed. The saver holds an flock()
//   on it from its making until it is renamed or removed, and first removes the folder's
//   leftovers (see removeLeftoverTemporaryFiles()). A new file gets 0666 less
//   the umask and the saver's owner.
// - Rewriting in place, when a replacement would change what the file is or cannot be made:
//   the file has other hard links; the folder forbids a new file but the file may be
//   written; or the saver may not give the new copy the old owner or group (a user saving
//   another user's writable file). The old bytes the write covers are read first; if the
//   write fails part-way, they and the old length are put back, so the old file is whole.
//   Should the file be unreadable (so that nothing could be put back), the last case keeps
//   the replacement and the saver's ownership; the first two fail with "Cannot create file".
// SIGINT, SIGTERM, SIGHUP and SIGQUIT never cut a rewrite in place or the final rename in
// two; with installSaveSignalHandling() they remove the temporary file (save_signals.h).
// Saves are serialised process-wide.
//
// Throws LevelError "Cannot create file <path>" when the file cannot be made (missing or
// unwritable folder, a target that is a folder, a device or a read-only file, a link loop)
// and "Stream write error" when writing fails part-way. Either way the old file keeps its
// bytes and no temporary file is left.
//
// How often the folder's leftovers are looked for: before every save, or before the first
// save into each folder in this process, for a batch that writes thousands of files into
// one folder, where looking every time would cost a read of the whole folder each save.
enum class LeftoverSweep { EverySave, FirstSaveIntoFolder };

// What lstat() gave for the path itself, taken by a caller that has just looked, so that the
// save does not look again: whether it exists, and if so its status.
struct PathStatus {
    bool exists = false;
    struct stat status {};
};

// `looked`, when given, stands for the save's own first lstat() of `path`.
void saveFileSafely(const std::string& path, std::string_view bytes,
                    LeftoverSweep sweep = LeftoverSweep::EverySave,
                    const PathStatus* looked = nullptr);

// Removes from `folder` (the current folder when empty) the temporary files that saves
// ended by SIGKILL or a crash left: regular files named ".trellin-" and six letters or
// digits that no save holds locked. Links, other names and other kinds of file stay, and
// so does a file that cannot be opened or locked. Throws nothing.
void removeLeftoverTemporaryFiles(const std::string& folder);

// Writes `bytes` into the file at `path` itself, for a reader that already holds that file
// open (a thumbnail service reading its output through its own descriptor): an existing file
// keeps its inode and is rewritten in place, old bytes put back on a failure, as
// saveFileSafely() does for a file with other hard links. A file that does not exist yet is
// made by saveFileSafely(). Links are followed as there. Throws LevelError as
// saveFileSafely() does; the old file keeps its bytes on a failure.
void saveFileInPlace(const std::string& path, std::string_view bytes,
                     LeftoverSweep sweep = LeftoverSweep::EverySave);

}  // namespace trellin
