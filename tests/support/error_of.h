// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

// Calls `f` and returns the message of the `Error` it threw, or "(no error)". Any other
// exception passes through, so a check fails when the wrong kind is thrown.
template <typename Error>
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}
