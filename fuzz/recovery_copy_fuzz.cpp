// SPDX-License-Identifier: MIT
// The recovery copy reader on arbitrary bytes. Every input must either give a copy whose own
// bytes are exactly the input, or stop with "The recovery copy is damaged (...)". The bytes
// also make a copy, which must come back from its own bytes unless its map text does not
// read, and then the message must be the map reader's.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = read(bytes);
    if (outcome.copy) {
        check(trellin::formatRecoveryCopy(*outcome.copy) == bytes,
              "a copy was read from bytes that its writer would not write");
        check(!mapError(outcome.copy->mapText), "a copy was read with a map text that fails");
    } else {
        check(outcome.error.starts_with(kDamaged) && outcome.error.ends_with(")"),
              "a refusal that does not say the copy is damaged");
    }

    const RecoveryCopy made = copyFrom(data, size);
    const Outcome back = read(trellin::formatRecoveryCopy(made));
    if (const std::optional<std::string> error = mapError(made.mapText)) {
        check(!back.copy && back.error == std::string(kDamaged) + "map: " + *error + ")",
              "a copy whose map text fails is not refused with the map reader's message");
    } else {
        check(back.copy == made, "a copy does not come back from its own bytes");
    }
    return 0;
}
