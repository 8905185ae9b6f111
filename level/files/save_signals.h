// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace trellin {

// Makes the signals that end a program mid-save leave no temporary file behind, and turns
// a file-size limit into a write error. Each program's main() calls it once, first thing:
// - SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary file of a save in progress
//   (see save_signals::Deferral) and then end the program as the signal asks, so the status seen
//   by a shell is 128 + the signal's number. A signal that was ignored when the program
//   started (nohup, a background job) stays ignored.
// - SIGXFSZ is ignored: a write past RLIMIT_FSIZE fails with EFBIG instead of killing the
//   program.
// Only SIGKILL (and crashes) can still leave a temporary file.
// Requires: called once per process, before any save.
void installSaveSignalHandling();

// The one temporary file that the handlers remove, and the stretches of a save that they
// must not cut: one save at a time per process (saveFileSafely serialises them).
namespace save_signals {

// Holds back the signals above while it lives, process-wide (any thread): a signal that
// arrives meanwhile ends the program once the guard is destroyed, after the temporary
// file is removed.
// Requires: no other Deferral lives (guards do not nest).
class Deferral {
public:
    Deferral();
    ~Deferral();
    Deferral(const Deferral&) = delete;
    Deferral& operator=(const Deferral&) = delete;
};

// Names the temporary file the handlers remove; false when the path does not fit the
// preallocated buffer.
// Requires: a Deferral lives, so that no signal sees the path half-copied.
bool arm(const std::string& path);
// Forgets it: from now on it is the caller's file (renamed or removed).
void disarm();

}  // namespace save_signals
}  // namespace trellin
