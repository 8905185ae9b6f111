// SPDX-License-Identifier: MIT
#include "convert/job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "convert/conversion.h"
#include "level/files/fd_io.h"
#include "level/files/safe_save.h"
#include "level/files/unique_fd.h"
#include "level/text/level_error.h"

namespace trellin {
namespace {

using FileId = std::pair<dev_t, ino_t>;

bool fileId(const std::string& path, FileId& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

bool namesFolder(const std::string& output) {
    std::error_code ec;
    return output.ends_with('/') || std::filesystem::is_directory(output, ec);
}

std::string resultPath(const std::string& folder, const std::string& input, Subcommand command) {
    std::string path = folder;
    if (!path.ends_with('/')) path += '/';
    path += std::filesystem::path(input).stem().string();
    path += resultSuffix(command);
    return path;
}

void writeOut(int fd, std::string_view bytes) {
    if (!writeAll(fd, bytes)) throw LevelError::streamWrite();
}

// The standard output or error stream that `st` is, if any: /dev/stdout, /proc/self/fd/1.
int standardStreamOf(const struct stat& st) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat s {};
        if (::fstat(fd, &s) == 0 && s.st_dev == st.st_dev && s.st_ino == st.st_ino) return fd;
    }
    return -1;
}

// A device, a FIFO or a socket has no folder to hold a temporary copy and nothing to keep,
// so it takes the bytes as they come. A standard stream named by path is written through
// its descriptor, so that an appending or shared stream is not replaced. `looked` is the
// path's own lstat(), made by the caller.
bool writeDirectly(const std::string& path, std::string_view bytes, const PathStatus& looked) {
    struct stat st = looked.status;
    // Only a link needs a second look at what it leads to: most results are new files.
    if (!looked.exists) return false;
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return false;
    if (const int stream = standardStreamOf(st); stream >= 0) {
        writeOut(stream, bytes);
        return true;
    }
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return false;
    const UniqueFd file(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!file) throw LevelError::cannotCreate(path);
    writeOut(file.get(), bytes);
    return true;
}

}  // namespace

std::vector<Job> planJobs(const Options& options) {
    const bool toFolder = options.output && *options.output != "-" && namesFolder(*options.output);
    const bool printsLines =
        options.command == Subcommand::Check || options.command == Subcommand::Route;
    if (!toFolder && options.inputs.size() > 1 && !printsLines) {
        throw UsageError("several inputs need -o with a folder (-o DIR/)");
    }

    std::vector<Job> jobs;
    for (const std::string& input : options.inputs) {
        if (toFolder && input == "-") {
            throw UsageError("standard input has no name for a result in a folder");
        }
        Job job{input, {}, {}};
        if (toFolder) {
            job.output = resultPath(*options.output, input, options.command);
        } else if (options.output && *options.output != "-") {
            job.output = *options.output;
        }
        jobs.push_back(std::move(job));
    }

    // A result written over an earlier result would lose it; whether one would replace an
    // input is asked as each job runs (see runJob()).
    std::map<std::string, const Job*> earlier;
    for (Job& job : jobs) {
        if (job.output.empty()) continue;
        if (const auto [it, fresh] = earlier.emplace(job.output, &job); !fresh) {
            job.conflict =
                "Output file " + job.output + " would replace the result of " + it->second->input;
        }
    }
    return jobs;
}

bool InputFiles::holds(const std::string& path) {
    FileId id;
    if (!fileId(path, id)) return false;
    if (!ids_) {
        ids_.emplace();
        for (const std::string& input : paths_) {
            FileId inputId;
            if (input != "-" && fileId(input, inputId)) ids_->insert(inputId);
        }
    }
    return ids_->contains(id);
}

PathStatus lookAtResult(const std::string& output, InputFiles& inputs) {
    PathStatus looked;
    looked.exists = ::lstat(output.c_str(), &looked.status) == 0;
    if (looked.exists && inputs.holds(output)) {
        throw LevelError("Output file " + output + " would replace an input file");
    }
    return looked;
}

void writeResult(const std::string& output, std::string_view bytes, const PathStatus& looked,
                 bool inPlace) {
    if (writeDirectly(output, bytes, looked)) return;
    // A batch writes many files into one folder: its leftovers are looked for once.
    inPlace ? saveFileInPlace(output, bytes, LeftoverSweep::FirstSaveIntoFolder)
            : saveFileSafely(output, bytes, LeftoverSweep::FirstSaveIntoFolder, &looked);
}

JobOutcome runJob(const Job& job, const Options& options, InputFiles& inputs) {
    // The output is looked at once, before the input is read: a result that would replace an
    // input is refused whatever the input holds. Only a file that exists can be an input.
    PathStatus looked;
    if (!job.output.empty()) looked = lookAtResult(job.output, inputs);
    if (!job.conflict.empty()) throw LevelError(job.conflict);
    const Converted result = convertInput(options, job.input);
    if (job.output.empty()) {
        writeOut(STDOUT_FILENO, result.bytes);
    } else {
        writeResult(job.output, result.bytes, looked, options.inPlace);
    }
    return {.passed = !result.failsCheck, .verdict = result.verdict};
}

}  // namespace trellin
