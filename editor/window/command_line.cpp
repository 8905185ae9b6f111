// SPDX-License-Identifier: MIT
#include "editor/window/command_line.h"

#include <QCommandLineParser>

#include "editor/commands/command_table.h"
#include "editor/field/tools.h"

namespace trellin {
namespace {

// Ends its own line, so callers append the next text directly.
const char* const kUsage = "Usage: trellin [OPTION]... [MAP]\n";

// Written out rather than QCommandLineParser's help, which needs an application object and
// would leave out the keys and the pointer. The keys and the pointer's buttons come from the
// command table, the modifiers of a press from the tools' table, the materials from their own
// with the digit keys' entries.
QString helpText() {
    // Wrapping the first literal in QString makes each + join text; two bare literals could not be
    // added.
    return QString(
               "Edit the levels of a tile-based platform game: a field of 20 x 20 cells, each "
               "holding one\n"
               "of ten materials, saved as a map file (.trq) and turned into the game's level "
               "code.\n"
               "With MAP, the window opens and then reads that map file as Open does; its errors "
               "appear\n"
               "in the error box.\n"
               "\n"
               "Options:\n"
               "  -h, --help     show this text and exit\n"
               "  -v, --version  show the version and exit\n"
               "\n") +
           keysHelpText() +
           "\n"
           "A map file can also be opened by dropping it onto the window.\n"
           "\n"
           "Documentation: man trellin, man trellin-convert, and README.md in share/doc/trellin\n"
           "of the installation (/usr/share/doc/trellin for the Debian package).\n";
}

}  // namespace

// Nothing is put between a helper's lines and the literal that follows, so each helper must end
// its own last line. A change here shows both in --help and in the keys window.
QString keysHelpText() {
    return QString("Pointer, over the field:\n") + helpLines(HelpSection::Pointer) +
           toolHelpLines() +
           "  Moving with a button held lays nothing.\n"
           "\n"
           "Keys:\n" +
           helpLines(HelpSection::Keys) +
           "\n"
           "Materials, the palette from the top (key, caption, code, in English):\n" +
           materialHelpLines() +
           "  A cell holds the code. Each palette item's tooltip says its key and English word.\n"
           "\n"
           "Keys on the field, at its cell cursor (a frame drawn while the field has the "
           "focus):\n" +
           helpLines(HelpSection::Field) +
           "  A press on the field moves the cursor there and leaves the keyboard focus where it "
           "is.\n"
           "\n"
           "Regions (not in a text box, where these keys edit the text):\n" +
           helpLines(HelpSection::Regions) +
           "  Each of these is one step of the history. Column and row 21 never change.\n"
           "\n"
           "In the level code box:\n" +
           helpLines(HelpSection::CodeBox) +
           "\n"
           "While playing (F5), on the field or in the Play window:\n" +
           helpLines(HelpSection::Play) +
           "  A press on the field or a change of it ends play; the map never changes.\n";
}

namespace {

// Leaves the map path empty: a request with an exit status opens no window.
StartRequest finish(int status, const QString& text) { return {std::nullopt, status, text}; }

// For two maps this gives "trellin: one map file at most", the usage line and the hint, with
// status 2.
StartRequest usageError(const QString& reason) {
    return finish(2, "trellin: " + reason + "\n" + kUsage + "Try 'trellin --help'.\n");
}

}  // namespace

// The order of the checks decides what wins: a parse error first, then help, then version, and
// only then the number of maps. So "-vh" prints the help, and "--help a b" succeeds although two
// maps are named.
StartRequest readCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // "-hv" is read as -h and -v together, not as one long option named "hv".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption showVersion(QStringList{"v", "version"});
    parser.addOption(help);
    parser.addOption(showVersion);
    // parse() only reports failure, where process() would print the error and end the program
    // itself. It skips the first argument as the program's name.
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    if (parser.isSet(help)) return finish(0, QString(kUsage) + helpText());
    if (parser.isSet(showVersion)) return finish(0, "trellin " + version + "\n");
    const QStringList maps = parser.positionalArguments();
    if (maps.size() > 1) return usageError("one map file at most");
    // Neither a path nor a status: the window opens with no map.
    if (maps.isEmpty()) return {};
    // The path is passed on as typed, without a look at the disk; a missing file shows up only
    // when it is opened.
    return {maps.front(), std::nullopt, {}};
}

}  // namespace trellin
