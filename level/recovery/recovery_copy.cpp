// SPDX-License-Identifier: MIT
#include "level/recovery/recovery_copy.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "level/formats/map_format.h"
#include "level/grid/map_grid.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

constexpr std::string_view kHeader = "Trellin recovery copy 1\n";

[[noreturn]] void damaged(std::string_view what) {
    throw LevelError("The recovery copy is damaged (" + std::string(what) + ")");
}

// Reads a copy file front to back; every read is checked against what is left.
class CopyReader {
public:
    explicit CopyReader(std::string_view bytes) : rest_(bytes) {}

    void expect(std::string_view text, std::string_view what) {
        if (rest_.substr(0, text.size()) != text) damaged(what);
        rest_.remove_prefix(text.size());
    }

    // A decimal number ending its line, as the writer writes one: digits without a leading
    // zero.
    std::int64_t number(std::string_view what) {
        const std::size_t digits = std::min(rest_.find_first_not_of("0123456789"), rest_.size());
        if (digits == 0 || (digits > 1 && rest_[0] == '0')) damaged(what);
        std::int64_t value = 0;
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

void appendText(std::string& out, std::string_view name, std::string_view text) {
    out.append(name).append(" ").append(std::to_string(text.size())).append("\n");
    out.append(text).append("\n");
}

}  // namespace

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
        MapGrid grid;
        parseMap(copy.mapText, grid);
    } catch (const LevelError& error) {
        damaged(std::string("map: ") + error.what());
    }
    return copy;
}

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
    if (home == nullptr) {
        if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
    }
    return recoveryFolder(std::getenv("XDG_STATE_HOME"), home);
}

}  // namespace trellin
