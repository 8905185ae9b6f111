// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace trellin {

// The line-end rule of map files, written once for everything that splits or counts their
// lines: a CR LF pair ends a line, and so does any other CR or LF.
struct LineEnd {
    std::size_t at;    // where the line end begins: the end of the line's own text
    std::size_t next;  // where the next line begins
};

// The first line end at or after `pos` in `text`; nothing when none follows. A CR that is
// the last byte of `text` counts as a whole line end: a reader with more bytes still to
// come leaves it out of `text` until it knows whether an LF follows.
constexpr std::optional<LineEnd> findLineEnd(std::string_view text, std::size_t pos) {
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '\n') return LineEnd{i, i + 1};
        if (text[i] == '\r') {
            const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
            return LineEnd{i, i + (pair ? 2 : 1)};
        }
    }
    return std::nullopt;
}

}  // namespace trellin
