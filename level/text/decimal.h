// SPDX-License-Identifier: MIT
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace trellin {

// Appends `value` in plain decimal (a minus sign, no leading zeros) and then `end`.
inline void appendDecimal(std::string& out, std::int64_t value, std::string_view end) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
    out += end;
}

}  // namespace trellin
