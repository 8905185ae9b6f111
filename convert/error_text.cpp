/*
 * Prepares error messages for a terminal in two independent steps: one closes a message with a
 * full stop and shortens it by whole UTF-8 characters, the other rewrites control characters as
 * escapes. Neither keeps any state. A cut could split an escape, so a message that needs both is
 * shortened first.
 */
#include "convert/error_text.h"

#include <cstdio>
#include <vector>

namespace trellin {
namespace {

constexpr std::size_t kMaxChars = 1000;
constexpr std::size_t kTailChars = 200;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets where the characters of a UTF-8 text begin.
std::vector<std::size_t> characterStarts(std::string_view utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!isContinuation(utf8[i])) starts.push_back(i);
    }
    return starts;
}

}  // namespace

std::string errorSentence(std::string_view message) {
    std::string sentence(message);
    // Compared as unsigned, so the last byte of a multi-byte character, 0x80 or more, counts as
    // above '.'; as a negative char it would get no full stop.
    if (!sentence.empty() && static_cast<unsigned char>(sentence.back()) > '.') sentence += '.';

    // The same cut as the error box, so both show the same text of an endless map line.
    const std::vector<std::size_t> starts = characterStarts(sentence);
    if (starts.size() <= kMaxChars) return sentence;
    // 799 characters, the ellipsis and the last 200 make exactly 1000. Cutting at character starts
    // keeps every UTF-8 sequence whole.
    const std::size_t headEnd = starts[kMaxChars - kTailChars - 1];
    const std::size_t tailBegin = starts[starts.size() - kTailChars];
    return sentence.substr(0, headEnd) + "\u2026" + sentence.substr(tailBegin);
}

std::string visibleControls(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    char escape[8];
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", next);
            out += escape;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace trellin
