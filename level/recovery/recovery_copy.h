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

// A copy file holds two slots of equal size, each written in place in turn, so that a write
// cut at any byte leaves the other slot whole. A slot is a header of
// kRecoverySlotHeaderBytes (a fixed text, the generation and the copy's length as 64-bit
// little-endian numbers, a CRC-32 of those and of the copy's bytes, four zero bytes), then the
// bytes of formatRecoveryCopy(). The file's size is twice the slot's and never changes: a copy
// that does not fit makes a new file with larger slots. A file written before slots existed
// holds formatRecoveryCopy()'s bytes alone, and is read as well.
inline constexpr std::size_t kRecoverySlotHeaderBytes = 48;

// The slots' size for a slot of `slotBytes`: whole pages, with room to grow.
std::size_t recoverySlotSizeFor(std::size_t slotBytes);

// A slot file is never read past this size.
inline constexpr std::size_t kMaxRecoveryFileBytes =
    2 * ((kMaxRecoveryCopyBytes + kRecoverySlotHeaderBytes + 4095) / 4096 * 4096);

// The bytes of one slot holding `copy` as its `generation`.
std::string formatRecoverySlot(const RecoveryCopy& copy, std::uint64_t generation);

// A copy file as read: the copy of its newest whole slot, which slot that was and its
// generation; slot -1 for a file of the form without slots.
struct RecoveryCopyFile {
    RecoveryCopy copy;
    int slot = -1;
    std::uint64_t generation = 0;
};

// A copy file's bytes, in either form, back. The file is outside input: a slot counts when
// its header and checksum hold and its copy reads, and the one of the higher generation wins
// (the first slot on a tie). Throws LevelError "The recovery copy is damaged (<what>)" when no
// slot counts: the newest checksummed slot's reason, or "no whole slot"; for a file without
// slots, as parseRecoveryCopy(). Reads nothing past `bytes`.
RecoveryCopyFile parseRecoveryCopyFile(std::string_view bytes);

// The folder where copies live: $XDG_STATE_HOME/trellin/recovery, or
// $HOME/.local/state/trellin/recovery when `stateHome` is null, empty or not absolute.
// Empty when neither gives an absolute path.
std::string recoveryFolder(const char* stateHome, const char* home);

// recoveryFolder() of this process's XDG_STATE_HOME and HOME, or of the user database's
// home folder when HOME is unset.
std::string userRecoveryFolder();

}  // namespace trellin
