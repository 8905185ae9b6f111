// SPDX-License-Identifier: MIT
// trellin-convert: the level formats on the command line, with no display.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "convert/job.h"
#include "convert/many_maps.h"
#include "convert/options.h"
#include "convert/terminal_text.h"
#include "level/files/fd_io.h"
#include "level/files/save_signals.h"
#include "level/text/error_text.h"
#include "level/text/level_error.h"

namespace {

// Flushed at once so that text sent through stdio keeps its place among bytes written straight to
// the descriptors, which bypass the stdio buffer.
void printTo(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace trellin;
    installSaveSignalHandling();

    // A closed reader shows up as "Stream write error", not as a silent death.
    std::signal(SIGPIPE, SIG_IGN);

    Options options;
    std::vector<Job> jobs;
    try {
        // With argc 0 both ends are argv and the list is empty; otherwise the program name is
        // skipped.
        const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        options = parseOptions(args);
        if (options.help) {
            printTo(stdout, usageText());
            return 0;
        }
        if (options.version) {
            printTo(stdout, versionText());
            return 0;
        }
        // Diff and sheet get no jobs: planJobs() would reject several inputs for them without an
        // output folder.
        if (options.command != Subcommand::Diff && options.command != Subcommand::Sheet) {
            jobs = planJobs(options);
        }
    } catch (const UsageError& e) {
        // The line breaks are added outside visibleControls(), which would turn them into \x0a.
        printTo(stderr, "trellin-convert: " + visibleControls(e.what()) +
                            "\nTry 'trellin-convert --help' for more information.\n");
        return 2;
    }

    // Diff answers as diff does: 1 says the maps differ, so its errors take 2.
    if (options.command == Subcommand::Diff || options.command == Subcommand::Sheet) {
        const bool diff = options.command == Subcommand::Diff;
        try {
            if (diff) return runDiff(options) ? 1 : 0;
            runSheet(options);
            return 0;
        } catch (const std::exception& e) {
            printTo(stderr, visibleControls(shownErrorText(e.what())) + "\n");
            return diff ? 2 : 1;
        }
    }

    // With several inputs each message names its input; alone, it is the editor's text.
    const bool nameInputs = jobs.size() > 1;
    // A failed job does not stop the ones after it; a single failure is enough for exit status 1.
    bool failed = false;
    CheckTally tally;
    // Shared by all jobs, so the inputs' identities are looked up at most once per call.
    InputFiles inputs(options.inputs);
    for (const Job& job : jobs) {
        try {
            const JobOutcome outcome = runJob(job, options, inputs);
            if (!outcome.passed) failed = true;
            tally.add(outcome.verdict);
        } catch (const std::exception& e) {
            failed = true;
            // A job that threw returned no verdict, so it counts as Errors and the tally still
            // gets one entry per job.
            tally.add(CheckVerdict::Errors);
            const std::string prefix = nameInputs ? job.input + ": " : "";
            // The input's name is escaped along with the message, since a file name may hold
            // control characters too.
            printTo(stderr, visibleControls(prefix + shownErrorText(e.what())) + "\n");
        }
    }
    if (options.command == Subcommand::Check && options.reach && jobs.size() > 1) {
        // Written after the last job's findings; if this write fails, an otherwise passing call
        // ends with status 1.
        if (!writeAll(STDOUT_FILENO, tally.line())) {
            failed = true;
            printTo(stderr, shownErrorText(LevelError::streamWrite().what()) + "\n");
        }
    }
    return failed ? 1 : 0;
}
