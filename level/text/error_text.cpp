// SPDX-License-Identifier: MIT
#include "level/text/error_text.h"

#include <vector>

namespace trellin {
namespace {

constexpr std::size_t kTailChars = 200;

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string withVisibleNul(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        if (c == '\0') {
            out += "\u2400";
        } else {
            out += c;
        }
    }
    return out;
}

std::string errorSentence(std::string_view message) {
    std::string sentence(message);
    // A last byte above '.' is either such an ASCII character or part of a character
    // beyond ASCII, whose code is above 46 too.
    if (!sentence.empty() && static_cast<unsigned char>(sentence.back()) > '.') sentence += '.';
    return sentence;
}

std::string shownErrorText(std::string_view message) {
    const std::string sentence = errorSentence(message);
    std::vector<std::size_t> starts;  // where each character begins
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        if (!isContinuation(sentence[i])) starts.push_back(i);
    }
    if (starts.size() <= kMaxShownErrorChars) return sentence;
    const std::size_t headEnd = starts[kMaxShownErrorChars - kTailChars - 1];
    const std::size_t tailBegin = starts[starts.size() - kTailChars];
    return sentence.substr(0, headEnd) + "\u2026" + sentence.substr(tailBegin);
}

}  // namespace trellin
