// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace trellin {

// A command line the options refuse, and the reason they give.
struct UsageCase {
    // The arguments after the program's name, the command first. An empty list stands for a start
    // without arguments, the first case below.
    std::vector<std::string> args;
    // The whole message, compared for equality. A refused value stands in it as it was typed, such
    // as '2x' from --scale=2x.
    std::string reason;
};

// What parseOptions itself refuses; the converter reports each as a usage error.
inline std::vector<UsageCase> optionUsageErrors() {
    // The numeric cases sit just outside the limits: 0 and 9 for --scale's 1 to 8, 15 and 2561 for
    // --size's 16 to 2560. An option that needs a value takes the next argument whatever it looks
    // like: "--scale a.trq" complains about 'a.trq', and "level -o x.txt" has no input left
    // because x.txt went to -o. Repeating an option is refused even with the same value, as with
    // --size 64 twice. --scale and --size exclude each other in either order. A new rule in
    // parseOptions needs its case here, with the message letter for letter.
    return {
        {{}, "no command given"},
        {{"draw", "a.trq"}, "unknown command 'draw'"},
        {{"level"}, "no input given"},
        {{"level", "-o", "x.txt"}, "no input given"},
        {{"level", "a.trq", "-o"}, "-o needs a value"},
        {{"level", "-o", "", "a.trq"}, "-o needs a file or folder name"},
        {{"level", "-o", "x", "-o", "y", "a.trq"}, "-o given twice"},
        {{"level", "--scale", "2", "a.trq"}, "--scale is for render only"},
        {{"render", "--scale", "0", "a.trq"}, "--scale needs a whole number from 1 to 8, not '0'"},
        {{"render", "--scale", "9", "a.trq"}, "--scale needs a whole number from 1 to 8, not '9'"},
        {{"render", "--scale=2x", "a.trq"}, "--scale needs a whole number from 1 to 8, not '2x'"},
        {{"render", "--scale", "a.trq"}, "--scale needs a whole number from 1 to 8, not 'a.trq'"},
        {{"render", "--scale", "2", "--scale", "3", "a.trq"}, "--scale given twice"},
        {{"level", "-x", "a.trq"}, "unknown option '-x'"},
        {{"level", "--size", "100", "a.trq"}, "--size is for render only"},
        {{"render", "--size", "15", "a.trq"},
         "--size needs a whole number from 16 to 2560, not '15'"},
        {{"render", "--size=2561", "a.trq"},
         "--size needs a whole number from 16 to 2560, not '2561'"},
        {{"render", "--size", "1e3", "a.trq"},
         "--size needs a whole number from 16 to 2560, not '1e3'"},
        {{"render", "--size", "64", "--size", "64", "a.trq"}, "--size given twice"},
        {{"render", "--size", "64", "--scale", "2", "a.trq"},
         "--scale and --size exclude each other"},
        {{"render", "--scale=2", "--size=64", "a.trq"}, "--scale and --size exclude each other"},
        {{"check", "-o", "out/", "a.trq"}, "check takes no -o: it prints its findings"},
        {{"check", "-o", "x.txt", "a.trq"}, "check takes no -o: it prints its findings"},
        {{"check"}, "no input given"},
        {{"render", "--in-place", "a.trq"}, "--in-place needs -o with a file or folder"},
        {{"render", "--in-place", "-o", "-", "a.trq"}, "--in-place needs -o with a file or folder"},
        {{"check", "--in-place", "a.trq"}, "check takes no --in-place"},
        {{"level", "--reach", "a.trq"}, "--reach is for check only"},
        {{"route", "-o", "out/", "a.trq"}, "route takes no -o: it prints its routes"},
        {{"route", "--in-place", "a.trq"}, "route takes no --in-place"},
        {{"route", "--reach", "a.trq"}, "--reach is for check only"},
        {{"route"}, "no input given"},
        {{"diff", "a.trq"}, "diff needs two maps, A and B"},
        {{"diff", "a.trq", "b.trq", "c.trq"}, "diff needs two maps, A and B"},
        {{"diff", "-o", "x", "a.trq", "b.trq"},
         "diff takes no -o: it prints its changes (--png OUT: a picture)"},
        {{"diff", "-", "-"}, "standard input can be read only once"},
        {{"sheet", "a.trq"}, "sheet needs --png OUT"},
        {{"sheet", "-o", "x.png", "a.trq"}, "sheet takes no -o: --png OUT names its picture"},
        {{"sheet", "--png", "s.png", "--png", "t.png", "a.trq"}, "--png given twice"},
        {{"sheet", "--png", "-", "a.trq"}, "--png needs a file name"},
        {{"sheet", "--in-place", "--png", "s.png", "a.trq"}, "sheet takes no --in-place"},
        {{"render", "--png", "s.png", "a.trq"}, "--png is for diff and sheet only"},
        {{"text", "--reach", "a.trq"}, "--reach is for check only"},
    };
}

}  // namespace trellin
