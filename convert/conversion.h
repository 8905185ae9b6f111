// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "convert/options.h"
#include "level/checks/check_tally.h"

namespace trellin {

// What each command makes of one input.

struct Converted {
    std::string bytes;
    bool failsCheck = false;                     // check found something that makes the call fail
    CheckVerdict verdict = CheckVerdict::Clean;  // check only
};

// The bytes of the result of the command of `options` for the input at `path` ("-":
// standard input); for check, one line "PATH: FINDING" per finding, nothing for a clean
// map. With --reach, check's findings are followed by the reach findings that are not
// certain; those that only ask for a play-test do not fail the check. For route, one line
// "PATH: N moves: MOVE ..." with winningRoute()'s moves, or "PATH: no route: FINDING",
// which fails when the check finds an error. For text, fieldText(). Diff and sheet are no
// conversion of one input (see many_maps.h): nothing. Throws LevelError when the input cannot be
// read or converted.
Converted convertInput(const Options& options, const std::string& path);

// The file name ending of a result written into a folder: ".txt", ".seg.txt", ".png",
// ".trq" or ".field.txt"; check's findings, route's lines and diff's and sheet's results go
// to no file.
std::string_view resultSuffix(Subcommand command);

}  // namespace trellin
