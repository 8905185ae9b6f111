// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trellin {

// What an editor keeps so that unsaved work outlives a crash: the map file text of the
// field, the level code box's text (UTF-8), the path of the map file the work came from
// (empty for a new level) and when it last changed, in milliseconds since 1970.
struct RecoveryCopy {
    std::string mapText;
    std::string codeText;
    std::string sourcePath;
    std::int64_t changedAt = 0;

    friend bool operator==(const RecoveryCopy&, const RecoveryCopy&) = default;
};

// A copy file is never read past this size; a bigger one counts as damaged.
inline constexpr std::size_t kMaxRecoveryCopyBytes = 64u << 20;

// The bytes of a copy file: a header line, then the time and the three texts, each text
// preceded by its length, so that any bytes survive the round trip.
std::string formatRecoveryCopy(const RecoveryCopy& copy);

// A copy file's bytes back. The file is outside input: throws LevelError
// "The recovery copy is damaged (<what>)" for anything formatRecoveryCopy() would not have
// written, a map text that does not read included; reads nothing past `bytes`.
RecoveryCopy parseRecoveryCopy(std::string_view bytes);

// The folder where copies live: $XDG_STATE_HOME/trellin/recovery, or
// $HOME/.local/state/trellin/recovery when `stateHome` is null, empty or not absolute.
// Empty when neither gives an absolute path.
std::string recoveryFolder(const char* stateHome, const char* home);

// recoveryFolder() of this process's XDG_STATE_HOME and HOME, or of the user database's
// home folder when HOME is unset.
std::string userRecoveryFolder();

}  // namespace trellin
