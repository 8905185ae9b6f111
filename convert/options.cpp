// SPDX-License-Identifier: MIT
#include "convert/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "level/grid/material.h"
#include "level/picture/grey_image.h"
#include "level/plain/field_text.h"
#include "level/sheet/contact_sheet.h"

namespace trellin {
namespace {

// Turns the arguments into Options and supplies the help and version texts. Parsing goes in
// stages: a first scan for help and version, a table lookup of the command, one walk over the
// remaining arguments, then the checks that need the whole line. The command is settled before the
// walk because nearly every option is accepted or refused by it. Whatever does not fit ends in a
// UsageError, so a returned Options has passed these checks, unless help or version cut the
// parsing short. The help text takes its legend of letters from the material table.
constexpr std::array<std::pair<std::string_view, Subcommand>, 9> kCommands = {{
    {"level", Subcommand::Level},
    {"segments", Subcommand::Segments},
    {"render", Subcommand::Render},
    {"decode", Subcommand::Decode},
    {"check", Subcommand::Check},
    {"route", Subcommand::Route},
    {"text", Subcommand::Text},
    {"diff", Subcommand::Diff},
    {"sheet", Subcommand::Sheet},
}};

// Diff and sheet make one result of all their inputs; --png names its picture.
bool takesPng(Subcommand command) {
    // The --png, --in-place and standard input checks in parseOptions() all rest on this answer,
    // so adding a command here changes all three.
    return command == Subcommand::Diff || command == Subcommand::Sheet;
}

// Reads the whole of text as a decimal number within lowest to highest, both included.
// std::from_chars skips no spaces and takes no plus sign, so " 3" and "+3" are refused.
int parseWhole(std::string_view option, std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "3x" parses as 3 but stops before the x, which the end pointer shows. Empty text and a
    // number too large for int are caught by ec; value is still 0 then and must not be used.
    if (ec != std::errc() || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        throw UsageError(std::string(option) + " needs a whole number from " +
                         std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" +
                         std::string(text) + "'");
    }
    return value;
}

}  // namespace

Options parseOptions(std::span<const std::string_view> args) {
    Options options;
    // Help and version win over mistakes elsewhere on the line, and the earlier of the two wins
    // over the other. The scan does not know which arguments are option values, so "level -o -h"
    // shows the help. It stops at "--", after which "--help" is a file name.
    for (std::string_view arg : args) {
        if (arg == "--") break;
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return options;
        }
        if (arg == "--version") {
            options.version = true;
            return options;
        }
    }
    // Has to come before the lookup, which reads args[0].
    if (args.empty()) throw UsageError("no command given");

    // The command must be the first argument and match exactly: "--scale 2 render" is reported as
    // the unknown command '--scale'.
    const auto known = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const auto& c) { return c.first == args[0]; });
    if (known == kCommands.end()) {
        throw UsageError("unknown command '" + std::string(args[0]) + "'");
    }
    options.command = known->second;

    // The default scale of 1 is also a value the user may give, so a repeat can only be seen with
    // a flag. The size needs none, as 0 already stands for not given.
    bool scaleGiven = false;
    bool onlyInputs = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // see it again. The value is taken whatever it looks like: "-o --reach" names an output
        // called "--reach". Call it at most once per option.
        const auto value = [&]() -> std::string_view {
            if (i + 1 == args.size()) throw UsageError(std::string(arg) + " needs a value");
            return args[++i];
        };
        // A lone "-" is an input, and so is an empty argument, since it does not start with a
        // dash. After "--" everything is an input, even a second "--".
        if (onlyInputs || arg == "-" || !arg.starts_with('-')) {
            options.inputs.emplace_back(arg);
        } else if (arg == "--") {
            onlyInputs = true;
        } else if (arg == "-o") {
            // These refusals come before value() is called, so "check -o" at the end of the line
            // is told that check takes no -o, not that a value is missing.
            if (options.command == Subcommand::Check) {
                throw UsageError("check takes no -o: it prints its findings");
            }
            if (options.command == Subcommand::Route) {
                throw UsageError("route takes no -o: it prints its routes");
            }
            if (options.command == Subcommand::Diff) {
                throw UsageError("diff takes no -o: it prints its changes (--png OUT: a picture)");
            }
            if (options.command == Subcommand::Sheet) {
                throw UsageError("sheet takes no -o: --png OUT names its picture");
            }
            // A repeat is refused rather than letting the last one win.
            if (options.output) throw UsageError("-o given twice");
            options.output = std::string(value());
            if (options.output->empty()) throw UsageError("-o needs a file or folder name");
        } else if (arg == "--reach") {
            if (options.command != Subcommand::Check) throw UsageError("--reach is for check only");
            options.reach = true;
        } else if (arg == "--in-place") {
            // Commands that refuse -o are refused here as well. Otherwise the check after the loop
            // would ask them for an -o they cannot take.
            if (options.command == Subcommand::Check) throw UsageError("check takes no --in-place");
            if (options.command == Subcommand::Route) throw UsageError("route takes no --in-place");
            if (takesPng(options.command)) {
                // args[0] matched the table exactly, so it is the command's own name.
                throw UsageError(std::string(args[0]) + " takes no --in-place");
            }
            options.inPlace = true;
        } else if (arg == "--png") {
            if (!takesPng(options.command)) throw UsageError("--png is for diff and sheet only");
            if (options.png) throw UsageError("--png given twice");
            options.png = std::string(value());
            // Unlike -o, --png cannot mean standard output, which diff already uses for its lines.
            if (options.png->empty() || *options.png == "-") {
                throw UsageError("--png needs a file name");
            }
        } else if (arg == "--scale" || arg.starts_with("--scale=")) {
            if (options.command != Subcommand::Render) {
                throw UsageError("--scale is for render only");
            }
            if (scaleGiven) throw UsageError("--scale given twice");
            // Tested here and again under --size, so the clash is found whichever of the two comes
            // first.
            if (options.size != 0) throw UsageError("--scale and --size exclude each other");
            scaleGiven = true;
            // Only one branch runs, so the next argument is consumed just for the form "--scale
            // 3". In "--scale=3" the first 8 characters are cut off, leaving "3"; "--scale="
            // leaves nothing, which parseWhole() refuses.
            options.scale = parseWhole("--scale", arg == "--scale" ? value() : arg.substr(8), 1,
                                       kMaxPictureScale);
        } else if (arg == "--size" || arg.starts_with("--size=")) {
            if (options.command != Subcommand::Render) {
                throw UsageError("--size is for render only");
            }
            if (options.size != 0) throw UsageError("--size given twice");
            if (scaleGiven) throw UsageError("--scale and --size exclude each other");
            // The same two forms as for --scale, with 7 characters to cut: "--size=64" leaves
            // "64".
            options.size = parseWhole("--size", arg == "--size" ? value() : arg.substr(7),
                                      kMinFitSize, kMaxFitSize);
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    // The checks from here on need the complete line, because options and inputs may come in any
    // order after the command.
    if (options.inputs.empty()) throw UsageError("no input given");
    if (options.command == Subcommand::Diff && options.inputs.size() != 2) {
        throw UsageError("diff needs two maps, A and B");
    }
    // runSheet() dereferences options.png without a test and relies on this check.
    if (options.command == Subcommand::Sheet && !options.png) {
        throw UsageError("sheet needs --png OUT");
    }
    // Both commands read all their inputs for one result, and a second "-" would find the stream
    // already used up. A "-" given after "--" counts too.
    if (takesPng(options.command) &&
        std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
        throw UsageError("standard input can be read only once");
    }
    // Waits until after the loop because -o may follow --in-place. Standard output is not a file
    // that could be rewritten, so "-" is refused like a missing -o.
    if (options.inPlace && (!options.output || *options.output == "-")) {
        throw UsageError("--in-place needs -o with a file or folder");
    }
    return options;
}

// The help text is a fixed literal and cannot follow these constants. Changing one stops the build
// here until usageText() is changed with it, including the "cut to 15", which is 18 less the three
// dots.
static_assert(kSheetThumbnail == 96 && kSheetColumns == 8 && kSheetNameCharacters == 18,
              "the help text gives these numbers");

namespace {

// The letters of `text`, one line a material, from the material table.
std::string letterLegend() {
    std::string legend;
    // Going through the table keeps the legend in step with it: a new material shows up in the
    // help with its letter, sense and code without an edit here.
    for (const Material& m : materials()) {
        legend += "  ";
        legend += m.letter;
        legend += "  " + std::string(m.sense) + " (" + std::to_string(m.code) + ")\n";
    }
    legend += "  ";
    legend += kUnknownLetter;
    legend += "  a code no material has; a line after the field names its cell and code\n";
    return legend;
}

}  // namespace

// The literal starts right after its opening bracket, so the output has no blank first line, and
// the legend follows the line break at its end. Quotes and backslashes need no escape inside, but
// a closing bracket directly followed by a double quote would end the literal early.
std::string usageText() {
    return R"(Usage: trellin-convert COMMAND [-o OUT [--in-place]] INPUT...

Converts Trellin level files; needs no display.

Commands:
  level MAP                the level code of a map file (.trq), as Make level gives it
  segments MAP             the segment list of a map file
  render MAP [--scale N | --size N]
                           a PNG picture of the field, 320 x 320 pixels times N (1 to 8)
  decode CODE              the map file (.trq) of a level code file
  check [--reach] MAP...   one line "MAP: FINDING" per finding in each map: no player
                           figure (-6) or more than one, a field cell holding a code that is
                           no material of the palette, a cell of column or row 21 that is
                           not 0 (the level code leaves it out); nothing for a clean map
  route MAP...             one line per map: "MAP: N moves: MOVE MOVE ...", a walk that wins
                           the level by the movement rules of Trellin's docs/reachability.md
                           (every box, then row 1), each MOVE one of left, right, up, down
                           ("1 move" for one); "MAP: 0 moves" when the start already wins;
                           "MAP: no route: FINDING" when no walk without digging or passing an
                           enemy wins, with the reach check's finding that says why
  text MAP                 the field as 20 lines of 20 characters, one a cell (the letters
                           below), for reading and for git diff; then one line "row R,
                           column C: code N" for each cell of a code no material has and for
                           each cell of column or row 21 that is not 0
  diff A B [--png OUT]     one line per run of changed cells in a row, from map A to map B:
                           "row 5, columns 3 to 9: bricks → ladder" ("row 5, column 3: ..."
                           for one cell), rows and columns 1 to 21; with --png, B's field
                           picture with a red frame 2 pixels wide inside the squares of each
                           run; exit status 0 when A and B hold the same, 1 when they differ,
                           2 on an error
  sheet MAP... --png OUT   a contact sheet: the maps' thumbnails, 96 x 96 pixels with their
                           frame, up to 8 a row in the order given, each with its file name
                           under it (the part after the last "/"; characters other than
                           printable ASCII drawn as boxes; a name of more than 18 characters
                           cut to 15 and "...")

Options:
  -o OUT      write the result to the file OUT instead of standard output. With a
              folder (OUT ending in "/", or an existing folder) each INPUT gives one
              file there named after it: NAME.txt, NAME.seg.txt, NAME.png, NAME.trq or
              NAME.field.txt. Several INPUTs need a folder. Not for check, route, diff
              or sheet.
  --in-place  write each -o file into the file itself rather than replacing it with a
              new one, for a thumbnail service that reads the file it holds open; a
              failure puts the old bytes back
  --scale N   render: each pixel becomes N x N pixels, with no smoothing
  --size N    render: the picture fitted into N x N pixels (16 to 2560), for thumbnails;
              below 320 each pixel is the grey mean of the area it covers; from 320 up
              pixels become whole blocks, 320 x (N / 320, rounded down) square; its
              outermost pixels are a mid-grey frame (128), so an empty level shows
  --png OUT   diff, sheet: write the picture to the file OUT, replaced safely as -o's
  --reach     check: also whether the player can take every box and then reach row 1,
              by the movement rules of Trellin's docs/reachability.md: one line for
              each box, and for the way out, that only a walk that digs or passes
              an enemy reaches (play-test it) or none does, and one when no single
              walk takes every box; nothing for a map without exactly one player
              figure. With several maps a last line "N maps: N clean, N to play-test,
              N with errors"
  -h, --help  show this text
  --version   show the program's version

INPUT and OUT may be "-" for standard input and output.

Exit status: 0 when every input was converted (check: every map is clean; with --reach,
findings that only ask for a play-test still count as clean; route: every map has a route
or only asks for a play-test); 1 when one could not be read, converted or written, check
found something, or route found no route in a map whose check found an error (the others
are still done); 2 for a command line that makes no sense. diff: see above.

The letters of text (as a git textconv driver: "*.trq diff=trellin" in .gitattributes and
git config diff.trellin.textconv "trellin-convert text"):
)" + letterLegend();
}

// The compiler joins the neighbouring literals, so TRELLIN_VERSION has to be defined as a quoted
// string.
std::string versionText() { return "trellin-convert " TRELLIN_VERSION "\n"; }

}  // namespace trellin
