// SPDX-License-Identifier: MIT
#pragma once

#include "convert/options.h"

namespace trellin {

// The commands that make one result of several maps.

// diff: writes one changedRunText() line per run from the first input to the second to
// standard output and, with --png, the second's changesPicture() to that file, saved as -o
// results are (refused before anything is read when it would replace an input). Returns
// whether the maps differ. Throws LevelError when a map cannot be read or the picture cannot
// be made or written; nothing is printed then.
// Requires: options.command is Diff with two inputs, as parseOptions() makes it.
bool runDiff(const Options& options);

// sheet: the contactSheet() of the inputs, in their order, named by sheetName(), written to
// the --png file as -o results are. Throws LevelError, naming the map, when one cannot be
// read; nothing is written then.
// Requires: options.command is Sheet with --png, as parseOptions() makes it.
void runSheet(const Options& options);

}  // namespace trellin
