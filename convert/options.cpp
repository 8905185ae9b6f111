#include "convert/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "convert/field_png.h"

namespace trellin {
namespace {

constexpr std::array<std::pair<std::string_view, Command>, 4> kCommands = {{
    {"level", Command::Level},
    {"segments", Command::Segments},
    {"render", Command::Render},
    {"decode", Command::Decode},
}};

int parseScale(std::string_view text) {
    int scale = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
    if (ec != std::errc() || end != text.data() + text.size() || scale < 1 || scale > kMaxScale) {
        throw UsageError("--scale needs a whole number from 1 to " + std::to_string(kMaxScale) +
                         ", not '" + std::string(text) + "'");
    }
    return scale;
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
            if (options.output) throw UsageError("-o given twice");
            options.output = std::string(value());
            if (options.output->empty()) throw UsageError("-o needs a file or folder name");
        } else if (arg == "--scale" || arg.starts_with("--scale=")) {
            if (options.command != Command::Render) {
                throw UsageError("--scale is for render only");
            }
            if (scaleGiven) throw UsageError("--scale given twice");
            scaleGiven = true;
            options.scale = parseScale(arg == "--scale" ? value() : arg.substr(8));
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (options.inputs.empty()) throw UsageError("no input given");
    return options;
}

std::string usageText() {
    return R"(Usage: trellin-convert COMMAND [-o OUT] INPUT...

Converts Trellin level files; needs no display.

Commands:
  level MAP                the level code of a map file (.trq), as Make level gives it
  segments MAP             the segment list of a map file
  render MAP [--scale N]   a PNG picture of the field, 320 x 320 pixels times N (1 to 8)
  decode CODE              the map file (.trq) of a level code file

Options:
  -o OUT      write the result to the file OUT instead of standard output. With a
              folder (OUT ending in "/", or an existing folder) each INPUT gives one
              file there named after it: NAME.txt, NAME.seg.txt, NAME.png or NAME.trq.
              Several INPUTs need a folder.
  --scale N   render: each pixel becomes N x N pixels, with no smoothing
  -h, --help  show this text

INPUT and OUT may be "-" for standard input and output.

Exit status: 0 when every input was converted; 1 when one could not be read, converted
or written (the others are still converted); 2 for a command line that makes no sense.
)";
}

}  // namespace trellin
