// SPDX-License-Identifier: MIT
#include "convert/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "level/picture/grey_image.h"

namespace trellin {
namespace {

constexpr std::array<std::pair<std::string_view, Subcommand>, 6> kCommands = {{
    {"level", Subcommand::Level},
    {"segments", Subcommand::Segments},
    {"render", Subcommand::Render},
    {"decode", Subcommand::Decode},
    {"check", Subcommand::Check},
    {"route", Subcommand::Route},
}};

int parseWhole(std::string_view option, std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    if (args.empty()) throw UsageError("no command given");

    const auto known = std::find_if(kCommands.begin(), kCommands.end(),
                                    [&](const auto& c) { return c.first == args[0]; });
    if (known == kCommands.end()) {
        throw UsageError("unknown command '" + std::string(args[0]) + "'");
    }
    options.command = known->second;

    bool scaleGiven = false;
    bool onlyInputs = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::string_view {
            if (i + 1 == args.size()) throw UsageError(std::string(arg) + " needs a value");
            return args[++i];
        };
        if (onlyInputs || arg == "-" || !arg.starts_with('-')) {
            options.inputs.emplace_back(arg);
        } else if (arg == "--") {
            onlyInputs = true;
        } else if (arg == "-o") {
            if (options.command == Subcommand::Check) {
                throw UsageError("check takes no -o: it prints its findings");
            }
            if (options.command == Subcommand::Route) {
                throw UsageError("route takes no -o: it prints its routes");
            }
            if (options.output) throw UsageError("-o given twice");
            options.output = std::string(value());
            if (options.output->empty()) throw UsageError("-o needs a file or folder name");
        } else if (arg == "--reach") {
            if (options.command != Subcommand::Check) throw UsageError("--reach is for check only");
            options.reach = true;
        } else if (arg == "--in-place") {
            if (options.command == Subcommand::Check) throw UsageError("check takes no --in-place");
            if (options.command == Subcommand::Route) throw UsageError("route takes no --in-place");
            options.inPlace = true;
        } else if (arg == "--scale" || arg.starts_with("--scale=")) {
            if (options.command != Subcommand::Render) {
                throw UsageError("--scale is for render only");
            }
            if (scaleGiven) throw UsageError("--scale given twice");
            if (options.size != 0) throw UsageError("--scale and --size exclude each other");
            scaleGiven = true;
            options.scale = parseWhole("--scale", arg == "--scale" ? value() : arg.substr(8), 1,
                                       kMaxPictureScale);
        } else if (arg == "--size" || arg.starts_with("--size=")) {
            if (options.command != Subcommand::Render) {
                throw UsageError("--size is for render only");
            }
            if (options.size != 0) throw UsageError("--size given twice");
            if (scaleGiven) throw UsageError("--scale and --size exclude each other");
            options.size = parseWhole("--size", arg == "--size" ? value() : arg.substr(7),
                                      kMinFitSize, kMaxFitSize);
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (options.inputs.empty()) throw UsageError("no input given");
    if (options.inPlace && (!options.output || *options.output == "-")) {
        throw UsageError("--in-place needs -o with a file or folder");
    }
    return options;
}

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

Options:
  -o OUT      write the result to the file OUT instead of standard output. With a
              folder (OUT ending in "/", or an existing folder) each INPUT gives one
              file there named after it: NAME.txt, NAME.seg.txt, NAME.png or NAME.trq.
              Several INPUTs need a folder. Not for check or route.
  --in-place  write each -o file into the file itself rather than replacing it with a
              new one, for a thumbnail service that reads the file it holds open; a
              failure puts the old bytes back
  --scale N   render: each pixel becomes N x N pixels, with no smoothing
  --size N    render: the picture fitted into N x N pixels (16 to 2560), for thumbnails;
              below 320 each pixel is the grey mean of the area it covers; from 320 up
              pixels become whole blocks, 320 x (N / 320, rounded down) square
  --reach     check: also whether the player can take every box and then reach row 1,
              by the movement rules of Trellin's docs/reachability.md: one line for
              each box, and for the way out, that only a walk that digs or passes
              an enemy reaches (play-test it) or none does, and one when no single
              walk takes every box; nothing for a map without exactly one player
              figure
  -h, --help  show this text
  --version   show the program's version

INPUT and OUT may be "-" for standard input and output.

Exit status: 0 when every input was converted (check: every map is clean; with --reach,
findings that only ask for a play-test still count as clean; route: every map has a route
or only asks for a play-test); 1 when one could not be read, converted or written, check
found something, or route found no route in a map whose check found an error (the others
are still done); 2 for a command line that makes no sense.
)";
}

std::string versionText() { return "trellin-convert " TRELLIN_VERSION "\n"; }

}  // namespace trellin
