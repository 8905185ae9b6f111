// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trellin {

// The command line of trellin-convert: which conversion, where its results go and what it
// converts.

enum class Subcommand { Level, Segments, Render, Decode, Check, Route, Text, Diff, Sheet };

struct Options {
    Subcommand command = Subcommand::Level;
    std::optional<std::string> output;  // -o; "-" is standard output
    int scale = 1;                      // render only
    int size = 0;                       // render --size; 0: none, --scale holds
    std::vector<std::string> inputs;    // "-" is standard input
    bool inPlace = false;               // --in-place: an -o file is rewritten, not replaced
    bool reach = false;                 // check --reach: the reach findings too
    std::optional<std::string> png;     // diff and sheet --png: the picture's file
    bool help = false;
    bool version = false;
};

// A command line that makes no sense; what() says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `args` without the program's name. Throws UsageError.
Options parseOptions(std::span<const std::string_view> args);

std::string usageText();

// "trellin-convert VERSION" and a line break.
std::string versionText();

}  // namespace trellin
