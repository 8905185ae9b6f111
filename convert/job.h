// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "convert/options.h"

namespace trellin {

// One conversion of a trellin-convert call: an input and where its result goes.
struct Job {
    std::string input;
    std::string output;  // empty: standard output
    // When set, the result would destroy a file this call needs, and this says which.
    std::string conflict;
};

// The jobs of a command line: one per input, in order. With -o naming a folder (ending in
// "/" or an existing folder) each result is named after its input. Throws UsageError for
// several inputs without a folder (but for check and route, which write no file), or standard
// input
// with one.
std::vector<Job> planJobs(const Options& options);

// Converts the input and writes the result in one piece: a file through saveFileSafely() (or
// saveFileInPlace() with --in-place), so that a failure leaves no partial file, or standard
// output only once all is converted.
// An output that is not a regular file (a device, a FIFO) is written directly, and one that
// is the standard output or error stream through that stream. Returns false when check
// found something that fails it in the input (its findings are written all the same), true
// otherwise.
// Throws LevelError.
bool runJob(const Job& job, const Options& options);

}  // namespace trellin
