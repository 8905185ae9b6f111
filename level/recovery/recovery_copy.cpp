// SPDX-License-Identifier: MIT
#include "level/recovery/recovery_copy.h"

#include <pwd.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "level/formats/map_format.h"
#include "level/grid/map_grid.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

// Writes and reads recovery copies of a level, either as plain text or packed into a file of two
// equal slots. Each slot has a binary header with a generation, a length and a CRC-32, followed by
// the same text that the plain form uses. Reading a slot file tries both slots and takes the
// usable one with the higher generation, so one torn slot does not cost the other. A copy counts
// only if its text parses fully, its map included. The end of the code picks the folder for the
// copies.
constexpr std::string_view kHeader = "Trellin recovery copy 1\n";
constexpr std::string_view kSlotMark = "Trellin recovery slot 1\n";
// Where the header's fields lie in a slot.
constexpr std::size_t kGenerationAt = 24;
constexpr std::size_t kLengthAt = 32;
constexpr std::size_t kChecksumAt = 40;
constexpr std::size_t kPaddingAt = 44;
static_assert(kSlotMark.size() == kGenerationAt);
static_assert(kPaddingAt + 4 == kRecoverySlotHeaderBytes);
constexpr std::size_t kPage = 4096;

[[noreturn]] void damaged(std::string_view what) {
    throw LevelError("The recovery copy is damaged (" + std::string(what) + ")");
}

// Reads a copy file front to back; every read is checked against what is left.
class CopyReader {
public:
    explicit CopyReader(std::string_view bytes) : rest_(bytes) {}

    // Takes `text` off the front or throws. A remainder shorter than `text` compares unequal, so
    // it is refused as well.
    void expect(std::string_view text, std::string_view what) {
        if (rest_.substr(0, text.size()) != text) damaged(what);
        rest_.remove_prefix(text.size());
    }

    // A decimal number ending its line, as the writer writes one: digits without a leading
    // zero.
    std::int64_t number(std::string_view what) {
        // With nothing but digits left the search gives npos, which min() turns into the remaining
        // size. The lone digit 0 passes, 07 does not.
        const std::size_t digits = std::min(rest_.find_first_not_of("0123456789"), rest_.size());
        if (digits == 0 || (digits > 1 && rest_[0] == '0')) damaged(what);
        std::int64_t value = 0;
        // Digits are certain by now, so this catches a value too large for 64 bits.
        if (std::from_chars(rest_.data(), rest_.data() + digits, value).ec != std::errc())
            damaged(what);
        rest_.remove_prefix(digits);
        expect("\n", what);
        return value;
    }

    // "<name> <length>\n<bytes>\n"
    std::string text(std::string_view name) {
        expect(std::string(name) + " ", name);
        const auto length = static_cast<std::uint64_t>(number(name));
        // Equal is refused too, as the closing line break must still follow: in "map 3\nabc\n" 4
        // bytes are left for a length of 3.
        if (length >= rest_.size()) damaged(name);
        std::string text(rest_.substr(0, static_cast<std::size_t>(length)));
        rest_.remove_prefix(static_cast<std::size_t>(length));
        expect("\n", name);
        return text;
    }

    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// The length counts bytes and goes first, so the text may hold line breaks or anything else
// without escaping.
void appendText(std::string& out, std::string_view name, std::string_view text) {
    out.append(name).append(" ").append(std::to_string(text.size())).append("\n");
    out.append(text).append("\n");
}

// Overwrites bytes in place, so `out` must already reach to at + bytes. The lowest byte goes
// first, whatever the machine's own order.
void putLittleEndian(std::string& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t littleEndian(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

// The CRC-32 of a slot's mark, generation and length, then of its copy's bytes.
std::uint32_t slotChecksum(std::string_view header, std::string_view copy) {
    // Only the first kChecksumAt bytes of the header are covered, since the checksum cannot
    // include itself. The padding after it is left out too, and readSlot() compares it with 0
    // instead.
    uLong crc = ::crc32(0L, Z_NULL, 0);
    crc =
        ::crc32(crc, reinterpret_cast<const Bytef*>(header.data()), static_cast<uInt>(kChecksumAt));
    // A copy is at most kMaxRecoveryCopyBytes, far below uInt's range.
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(copy.data()), static_cast<uInt>(copy.size()));
    return static_cast<std::uint32_t>(crc);
}

// One slot of a slot file, read: its generation and copy when it counts, else why not, and
// whether its checksum held (a torn slot's does not).
struct SlotReading {
    std::optional<RecoveryCopy> copy;
    std::uint64_t generation = 0;
    bool checksummed = false;
    std::string error;
};

// Requires a slot of at least kRecoverySlotHeaderBytes, which parseRecoveryCopyFile() sees to. An
// early return leaves checksummed false and the error empty.
SlotReading readSlot(std::string_view slot) {
    SlotReading reading;
    if (slot.substr(0, kSlotMark.size()) != kSlotMark || littleEndian(slot, kPaddingAt, 4) != 0) {
        return reading;
    }
    const std::uint64_t length = littleEndian(slot, kLengthAt, 8);
    // Compared with the room left rather than added to the header size, so that a huge length from
    // a damaged slot cannot wrap round.
    if (length > slot.size() - kRecoverySlotHeaderBytes) return reading;
    const std::string_view copy =
        slot.substr(kRecoverySlotHeaderBytes, static_cast<std::size_t>(length));
    if (littleEndian(slot, kChecksumAt, 4) != slotChecksum(slot, copy)) return reading;
    reading.checksummed = true;
    reading.generation = littleEndian(slot, kGenerationAt, 8);
    try {
        // The bytes are as they were written, but may still be refused as a copy; the reason is
        // kept for the case that neither slot is usable.
        reading.copy = parseRecoveryCopy(copy);
    } catch (const LevelError& error) {
        reading.error = error.what();
    }
    return reading;
}

}  // namespace

std::size_t recoverySlotSizeFor(std::size_t slotBytes) {
    // The largest slot ever needed, a copy of the greatest length with its header, rounded up to
    // whole pages.
    const std::size_t most =
        (kMaxRecoveryCopyBytes + kRecoverySlotHeaderBytes + kPage - 1) / kPage * kPage;
    // Twice the present need leaves room to grow, in whole pages: 5000 bytes give 10000, rounded
    // up to 12288.
    return std::min((2 * slotBytes + kPage - 1) / kPage * kPage, most);
}

std::string formatRecoverySlot(const RecoveryCopy& copy, std::uint64_t generation) {
    std::string slot(kSlotMark);
    // Fills the header with zeros, which also sets the padding that readSlot() expects.
    slot.resize(kRecoverySlotHeaderBytes, '\0');
    const std::string bytes = formatRecoveryCopy(copy);
    putLittleEndian(slot, kGenerationAt, generation, 8);
    putLittleEndian(slot, kLengthAt, bytes.size(), 8);
    // Must come last of the fields, as it covers the generation and the length.
    putLittleEndian(slot, kChecksumAt, slotChecksum(slot, bytes), 4);
    slot += bytes;
    return slot;
}

RecoveryCopyFile parseRecoveryCopyFile(std::string_view bytes) {
    // The plain form has no slots, which the slot number -1 tells the caller.
    if (bytes.starts_with(kHeader)) return {parseRecoveryCopy(bytes), -1, 0};
    if (bytes.size() > kMaxRecoveryFileBytes) damaged("too long");
    if (bytes.size() % 2 != 0 || bytes.size() < 2 * kRecoverySlotHeaderBytes)
        damaged("not a recovery copy");
    const std::size_t slotSize = bytes.size() / 2;
    std::optional<RecoveryCopyFile> newest;
    std::optional<SlotReading> newestRefused;
    for (int slot = 0; slot < 2; ++slot) {
        SlotReading reading =
            readSlot(bytes.substr(static_cast<std::size_t>(slot) * slotSize, slotSize));
        if (reading.copy) {
            // On equal generations the first slot stays.
            if (!newest || reading.generation > newest->generation)
                newest = RecoveryCopyFile{std::move(*reading.copy), slot, reading.generation};
        } else if (reading.checksummed &&
                   (!newestRefused || reading.generation > newestRefused->generation)) {
            newestRefused = std::move(reading);
        }
    }
    if (newest) return std::move(*newest);
    // Reached only when neither slot gave a copy: the newest one with a good checksum explains why
    // better than a general message.
    if (newestRefused) throw LevelError(newestRefused->error);
    damaged("no whole slot");
}

std::string formatRecoveryCopy(const RecoveryCopy& copy) {
    std::string out(kHeader);
    out.append("changed ").append(std::to_string(copy.changedAt)).append("\n");
    appendText(out, "source", copy.sourcePath);
    appendText(out, "map", copy.mapText);
    appendText(out, "code", copy.codeText);
    return out;
}

RecoveryCopy parseRecoveryCopy(std::string_view bytes) {
    if (bytes.size() > kMaxRecoveryCopyBytes) damaged("too long");
    CopyReader reader(bytes);
    reader.expect(kHeader, "not a recovery copy");
    RecoveryCopy copy;
    reader.expect("changed ", "time");
    copy.changedAt = reader.number("time");
    copy.sourcePath = reader.text("source");
    copy.mapText = reader.text("map");
    copy.codeText = reader.text("code");
    if (!reader.atEnd()) damaged("bytes after the end");
    try {
        // The grid is thrown away; parsing only proves that the map text can be opened later.
        MapGrid grid;
        parseMap(copy.mapText, grid);
    } catch (const LevelError& error) {
        damaged(std::string("map: ") + error.what());
    }
    return copy;
}

// Only absolute paths are taken. A null, empty or relative stateHome falls through to home, and
// with neither usable the result is empty.
std::string recoveryFolder(const char* stateHome, const char* home) {
    if (stateHome != nullptr && stateHome[0] == '/') {
        return std::string(stateHome) + "/trellin/recovery";
    }
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/trellin/recovery";
    return {};
}

std::string userRecoveryFolder() {
    const char* home = std::getenv("HOME");
    // The user database is asked only when HOME is not set at all. pw_dir points into storage that
    // a later getpwuid() may overwrite, so it is used right away.
    if (home == nullptr) {
        if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    return recoveryFolder(std::getenv("XDG_STATE_HOME"), home);
}

}  // namespace trellin
