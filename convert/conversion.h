// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "convert/options.h"

namespace trellin {

// What each command makes of one input.

// The bytes of the result of the command of `options` for the input at `path` ("-":
// standard input); for check, one line "PATH: FINDING" per finding, nothing for a clean
// map. Throws LevelError when the input cannot be read or converted.
std::string convertInput(const Options& options, const std::string& path);

// The file name ending of a result written into a folder: ".txt", ".seg.txt", ".png" or
// ".trq"; check's findings go to no file.
std::string_view resultSuffix(Command command);

}  // namespace trellin
