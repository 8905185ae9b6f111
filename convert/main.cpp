// SPDX-License-Identifier: MIT
// trellin-convert: the level formats on the command line, with no display.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "convert/job.h"
#include "convert/options.h"
#include "convert/terminal_text.h"
#include "level/files/save_signals.h"
#include "level/text/error_text.h"

namespace {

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
        jobs = planJobs(options);
    } catch (const UsageError& e) {
        printTo(stderr, "trellin-convert: " + visibleControls(e.what()) +
                            "\nTry 'trellin-convert --help' for more information.\n");
        return 2;
    }

    // With several inputs each message names its input; alone, it is the editor's text.
    const bool nameInputs = jobs.size() > 1;
    bool failed = false;
    InputFiles inputs(options.inputs);
    for (const Job& job : jobs) {
        try {
            if (!runJob(job, options, inputs)) failed = true;
        } catch (const std::exception& e) {
            failed = true;
            const std::string prefix = nameInputs ? job.input + ": " : "";
            printTo(stderr, visibleControls(prefix + shownErrorText(e.what())) + "\n");
        }
    }
    return failed ? 1 : 0;
}
