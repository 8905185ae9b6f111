// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "convert/options.h"
#include "level/checks/check_tally.h"
#include "level/files/safe_save.h"

namespace trellin {

// One conversion of a trellin-convert call: an input and where its result goes.
struct Job {
    std::string input;
    std::string output;  // empty: standard output
    // When set, the result would replace an earlier job's, and this says whose.
    std::string conflict;
};

// The jobs of a command line: one per input, in order. With -o naming a folder (ending in
// "/" or an existing folder) each result is named after its input. Throws UsageError for
// several inputs without a folder (but for check and route, which write no file), or standard
// input
// with one.
std::vector<Job> planJobs(const Options& options);

// The files a call reads, known by what they are rather than by name. They are looked up the
// first time a result that exists is checked against them, so that a batch into a new
// folder looks up none.
class InputFiles {
public:
    explicit InputFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    // Whether `path`, links followed, is one of the inputs. False when it does not exist.
    bool holds(const std::string& path);

private:
    using FileId = std::pair<dev_t, ino_t>;
    std::vector<std::string> paths_;
    std::optional<std::set<FileId>> ids_;
};

// What one job found: whether it passed (false when check found something that fails it in
// the input) and, for check, how the map fared.
struct JobOutcome {
    bool passed = true;
    CheckVerdict verdict = CheckVerdict::Clean;
};

// Looks at the result file `output` before any input is read, for writeResult(). A result
// that would replace one of `inputs` (another name of it included) is refused with LevelError
// "Output file <path> would replace an input file"; nothing is written.
PathStatus lookAtResult(const std::string& output, InputFiles& inputs);

// Writes `bytes` to the file `output` in one piece, as runJob() says; `looked` is
// lookAtResult()'s. Throws LevelError.
void writeResult(const std::string& output, std::string_view bytes, const PathStatus& looked,
                 bool inPlace);

// Converts the input and writes the result in one piece: a file through saveFileSafely() (or
// saveFileInPlace() with --in-place), so that a failure leaves no partial file, or standard
// output only once all is converted.
// An output that is not a regular file (a device, a FIFO) is written directly, and one that
// is the standard output or error stream through that stream. Returns passed false when
// check found something that fails it in the input (its findings are written all the same).
// A result that would replace one of `inputs` (another name of it included) is refused with
// LevelError "Output file <path> would replace an input file", before the input is read.
// Throws LevelError.
JobOutcome runJob(const Job& job, const Options& options, InputFiles& inputs);

}  // namespace trellin
