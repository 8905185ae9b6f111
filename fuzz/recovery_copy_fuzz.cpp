// SPDX-License-Identifier: MIT
// The recovery copy reader on arbitrary bytes as a copy file. Every input must either give a
// copy whose own bytes are exactly the input (a file without slots), or exactly one of its
// slots with no newer whole slot beside it, or stop with "The recovery copy is damaged
// (...)". The bytes also make a copy, which must come back from its own bytes unless its map
// text does not read, and then the message must be the map reader's; and two copies in a
// slot file, the newer one's write cut or torn where the bytes say, must give the newer one
// exactly when its slot is whole, and the older one otherwise.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "level/formats/map_format.h"
#include "level/recovery/recovery_copy.h"
#include "level/text/level_error.h"

namespace {

using trellin::RecoveryCopy;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "recovery_copy_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

constexpr std::string_view kDamaged = "The recovery copy is damaged (";

struct Outcome {
    std::optional<RecoveryCopy> copy;
    std::string error;
};

Outcome read(std::string_view bytes) {
    try {
        return {trellin::parseRecoveryCopy(bytes), {}};
    } catch (const trellin::LevelError& e) {
        return {std::nullopt, e.what()};
    }
}

struct FileOutcome {
    std::optional<trellin::RecoveryCopyFile> file;
    std::string error;
};

FileOutcome readFile(std::string_view bytes) {
    try {
        return {trellin::parseRecoveryCopyFile(bytes), {}};
    } catch (const trellin::LevelError& e) {
        return {std::nullopt, e.what()};
    }
}

std::uint64_t littleEndian(std::string_view in, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return value;
}

// Read here apart from the reader: whether `slot` is whole (its mark, zero padding, a length
// that fits and a CRC-32 that holds) and its copy reads; its generation then.
std::optional<std::uint64_t> wholeSlotGeneration(std::string_view slot) {
    constexpr std::string_view kMark = "Trellin recovery slot 1\n";
    if (slot.size() < trellin::kRecoverySlotHeaderBytes || !slot.starts_with(kMark) ||
        littleEndian(slot, 44, 4) != 0) {
        return std::nullopt;
    }
    const std::uint64_t length = littleEndian(slot, 32, 8);
    if (length > slot.size() - trellin::kRecoverySlotHeaderBytes) return std::nullopt;
    const auto* at = reinterpret_cast<const Bytef*>(slot.data());
    uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), at, 40);
    crc = ::crc32(crc, at + trellin::kRecoverySlotHeaderBytes, static_cast<uInt>(length));
    if (littleEndian(slot, 40, 4) != crc) return std::nullopt;
    if (!read(slot.substr(trellin::kRecoverySlotHeaderBytes, length)).copy) return std::nullopt;
    return littleEndian(slot, 24, 8);
}

// The message the map reader gives for `text`, or nothing when it reads.
std::optional<std::string> mapError(std::string_view text) {
    try {
        trellin::MapGrid grid;
        trellin::parseMap(text, grid);
    } catch (const trellin::LevelError& e) {
        return e.what();
    }
    return std::nullopt;
}

// A copy cut from the bytes: a time from the first eight (never before 1970), then the rest
// split into the source path, the map text and the code text at two offsets that the next
// two bytes choose. One input in two has its map text replaced by a whole map file's, so
// that most copies read back.
RecoveryCopy copyFrom(const std::uint8_t* data, std::size_t size) {
    RecoveryCopy copy;
    std::uint64_t time = 0;
    if (size >= 8) std::memcpy(&time, data, 8);
    copy.changedAt = static_cast<std::int64_t>(time >> 1);
    const std::size_t used = std::min<std::size_t>(size, 10);
    const std::string_view rest(reinterpret_cast<const char*>(data) + used, size - used);
    const std::size_t first = size > 8 ? data[8] % (rest.size() + 1) : 0;
    const std::size_t second = size > 9 ? first + data[9] % (rest.size() - first + 1) : first;
    copy.sourcePath = rest.substr(0, first);
    copy.mapText = rest.substr(first, second - first);
    copy.codeText = rest.substr(second);
    if (size > 0 && data[0] % 2 == 0) {
        trellin::MapGrid grid;
        grid.set(data[size - 1] % 21 + 1, 1, static_cast<std::int8_t>(data[size / 2]));
        copy.mapText = trellin::formatMap(grid);
    }
    return copy;
}

// Two copies made from the bytes in a slot file: the older whole in the first slot, the
// newer written over a stale slot in the second, cut after the byte the input chooses, or with
// only some of its eighths written. The reader must give the newer exactly when its slot came
// out whole.
void checkCutSlotWrite(const std::uint8_t* data, std::size_t size, RecoveryCopy older) {
    trellin::MapGrid grid;
    grid.set(size % 20 + 1, 2, static_cast<std::int8_t>(size > 0 ? data[0] : 0));
    older.mapText = trellin::formatMap(grid);
    RecoveryCopy newer = older;
    newer.codeText.assign(older.codeText.rbegin(), older.codeText.rend());
    newer.changedAt = older.changedAt ^ 1;
    const std::uint64_t generation = 1 + (size > 12 ? data[10] | data[11] << 8 : 0);
    const std::string oldSlot = trellin::formatRecoverySlot(older, generation);
    const std::string newSlot = trellin::formatRecoverySlot(newer, generation + 1);
    const std::size_t slotSize =
        trellin::recoverySlotSizeFor(std::max(oldSlot.size(), newSlot.size()));
    std::string file(2 * slotSize, '\0');
    file.replace(0, oldSlot.size(), oldSlot);
    // The second slot holds an older copy before the write.
    file.replace(slotSize, oldSlot.size(), trellin::formatRecoverySlot(older, generation - 1));
    const unsigned how = size > 12 ? data[12] : 0;
    if (how % 2 == 0) {
        const std::size_t cut = (size > 14 ? data[13] | data[14] << 8 : 0) % (newSlot.size() + 1);
        file.replace(slotSize, cut, newSlot, 0, cut);
    } else {
        const std::size_t eighth = (newSlot.size() + 7) / 8;
        for (std::size_t part = 0; part < 8; ++part) {
            if (how >> (part % 7 + 1) & 1)
                file.replace(
                    slotSize + part * eighth,
                    std::min(eighth, newSlot.size() - std::min(newSlot.size(), part * eighth)),
                    newSlot, std::min(newSlot.size(), part * eighth), eighth);
        }
    }
    const bool newerWhole = file.compare(slotSize, newSlot.size(), newSlot) == 0;
    const FileOutcome got = readFile(file);
    check(got.file.has_value(), "a slot file with a whole older slot is refused");
    check(got.file->copy == (newerWhole ? newer : older),
          newerWhole ? "a whole newer slot was not taken" : "a cut slot was taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FileOutcome outcome = readFile(bytes);
    if (outcome.file && outcome.file->slot < 0) {
        check(trellin::formatRecoveryCopy(outcome.file->copy) == bytes,
              "a copy was read from bytes that its writer would not write");
        check(!mapError(outcome.file->copy.mapText), "a copy was read with a map text that fails");
    } else if (outcome.file) {
        const std::size_t slotSize = size / 2;
        const auto slot = static_cast<std::size_t>(outcome.file->slot);
        const std::string written =
            trellin::formatRecoverySlot(outcome.file->copy, outcome.file->generation);
        check(size % 2 == 0 && bytes.substr(slot * slotSize, written.size()) == written,
              "a copy was read from a slot that its writer would not write");
        const auto other = wholeSlotGeneration(bytes.substr((1 - slot) * slotSize, slotSize));
        check(!other || *other < outcome.file->generation ||
                  (*other == outcome.file->generation && slot == 0),
              "an older slot was taken over a newer whole one");
        check(!mapError(outcome.file->copy.mapText), "a copy was read with a map text that fails");
    } else {
        check(outcome.error.starts_with(kDamaged) && outcome.error.ends_with(")"),
              "a refusal that does not say the copy is damaged");
        if (size % 2 == 0) {
            for (std::size_t slot = 0; slot < 2; ++slot) {
                check(bytes.starts_with("Trellin recovery copy 1\n") ||
                          !wholeSlotGeneration(bytes.substr(slot * (size / 2), size / 2)),
                      "a file with a whole slot was refused");
            }
        }
    }

    const RecoveryCopy made = copyFrom(data, size);
    const Outcome back = read(trellin::formatRecoveryCopy(made));
    if (const std::optional<std::string> error = mapError(made.mapText)) {
        check(!back.copy && back.error == std::string(kDamaged) + "map: " + *error + ")",
              "a copy whose map text fails is not refused with the map reader's message");
    } else {
        check(back.copy == made, "a copy does not come back from its own bytes");
    }
    checkCutSlotWrite(data, size, made);
    return 0;
}
