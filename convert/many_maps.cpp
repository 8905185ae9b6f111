// SPDX-License-Identifier: MIT
#include "convert/many_maps.h"

#include <unistd.h>

#include <vector>

#include "convert/field_png.h"
#include "convert/grey_png.h"
#include "convert/input.h"
#include "convert/job.h"
#include "level/compare/field_diff.h"
#include "level/files/fd_io.h"
#include "level/sheet/contact_sheet.h"
#include "level/text/error_text.h"
#include "level/text/level_error.h"

namespace trellin {

// Makes one result out of several map files: text lines for the changed runs between two maps, or
// one PNG sheet of thumbnails. Both commands check the --png path against the inputs before
// reading a map and pass that look on to writeResult(). Output comes last, once the maps have been
// read and the picture made.
bool runDiff(const Options& options) {
    InputFiles inputs(options.inputs);
    PathStatus looked;
    if (options.png) looked = lookAtResult(*options.png, inputs);

    const MapGrid a = readInputMap(options.inputs[0]);
    MapGrid b;
    // readFieldPicture() also fills b, so it has to run before changedRuns() compares the two
    // grids.
    const FieldPicture picture = readFieldPicture(readInputMapText(options.inputs[1]), b);
    const std::vector<ChangedRun> runs = changedRuns(a, b);

    std::string lines;
    for (const ChangedRun& run : runs) lines += changedRunText(run) + "\n";
    // The picture first: a failure then prints no half of the result.
    if (options.png)
        writeResult(*options.png, colourPng(changesPicture(picture, runs)), looked, false);
    if (!writeAll(STDOUT_FILENO, lines)) throw LevelError::streamWrite();
    return !runs.empty();
}

void runSheet(const Options& options) {
    InputFiles inputs(options.inputs);
    const PathStatus looked = lookAtResult(*options.png, inputs);

    std::vector<GreyImage> thumbnails;
    thumbnails.reserve(options.inputs.size());
    for (const std::string& path : options.inputs) {
        MapGrid grid;
        try {
            thumbnails.push_back(sheetThumbnail(readFieldPicture(readInputMapText(path), grid)));
        } catch (const LevelError& e) {
            // Among many maps, the one that failed is named, as a batch's errors are.
            throw LevelError(path + ": " + shownErrorText(e.what()));
        }
    }
    std::vector<SheetLevel> levels;
    levels.reserve(thumbnails.size());
    // Each entry points into thumbnails, so that vector must neither grow nor go away until
    // contactSheet() has run. Hence a second loop, started once it is complete.
    for (std::size_t k = 0; k < thumbnails.size(); ++k) {
        levels.push_back({.name = sheetName(options.inputs[k]), .thumbnail = &thumbnails[k]});
    }
    writeResult(*options.png, greyPng(contactSheet(levels)), looked, false);
}

}  // namespace trellin
