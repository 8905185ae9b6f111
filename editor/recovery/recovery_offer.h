// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace trellin {

class LevelSession;
class Prompts;
class RecoveryKeeper;
struct RecoveryCopy;

// The question about a copy: where it came from and when it last changed.
QString restoreQuestion(const RecoveryCopy& copy);

// Claims the newest orphaned copy in the keeper's folder and asks what to do with it:
// Restore lays it in the session and makes it the keeper's own copy; Discard deletes it;
// Later leaves it for the next start. Copies that cannot be read are set aside and told in
// an error box, and so are those left where they are because their lock cannot be taken.
// Does nothing when there is no orphan. Throws LevelError when a discarded copy cannot be
// deleted, or when the restored map does not read.
void offerRecoveryCopy(LevelSession& session, RecoveryKeeper& keeper, Prompts& prompts,
                       const QString& title);

}  // namespace trellin
