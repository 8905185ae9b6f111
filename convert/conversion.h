#pragma once

#include <string>

#include "convert/options.h"

namespace trellin {

// What each command makes of one input.

// The bytes of the result of `command` for the input at `path` ("-": standard input).
// Throws LevelError when the input cannot be read or converted.
std::string convertInput(Command command, const std::string& path, int scale);

// The file name ending of a result written into a folder: ".txt", ".seg.txt", ".png" or
// ".trq".
std::string_view resultSuffix(Command command);

}  // namespace trellin
