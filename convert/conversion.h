// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "convert/options.h"

namespace trellin {

// What each command makes of one input.

struct Converted {
    std::string bytes;
    bool failsCheck = false;  // check found something that makes the call fail
};

// The bytes of the result of the command of `options` for the input at `path` ("-":
// standard input); for check, one line "PATH: FINDING" per finding, nothing for a clean
// map. With --reach, check's findings are followed by the reach findings that are not
// certain; those that only ask for a play-test do not fail the check. Throws LevelError
// when the input cannot be read or converted.
Converted convertInput(const Options& options, const std::string& path);

// The file name ending of a result written into a folder: ".txt", ".seg.txt", ".png" or
// ".trq"; check's findings go to no file.
std::string_view resultSuffix(Command command);

}  // namespace trellin
