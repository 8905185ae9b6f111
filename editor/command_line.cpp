// SPDX-License-Identifier: MIT
#include "editor/command_line.h"

#include <QCommandLineParser>

namespace trellin {
namespace {

// Decides from the arguments whether the editor starts, perhaps with a map to open, or ends at
// once with a text and an exit status. Nothing is printed and the process is not ended here: both
// outcomes go back to the caller as a StartRequest. finish() and usageError() build the requests
// that end the program, and readCommandLine() picks between those and a start.
const char* const kUsage = "Usage: trellin [OPTION]... [MAP]\n";

// Written out rather than QCommandLineParser's help, which needs an application object and
// would leave out the keys and the pointer.
const char* const kHelp =
    "Edit the levels of a tile-based platform game: a field of 20 x 20 cells, each holding one\n"
    "of ten materials, saved as a map file (.trq) and turned into the game's level code.\n"
    "With MAP, the window opens and then reads that map file as Open does; its errors appear\n"
    "in the error box.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Pointer, over the field:\n"
    "  left button    lay the material selected in the palette into the cell\n"
    "  right button   clear the cell (space)\n"
    "  middle button  a click changes no cell and moves the cell cursor there (where\n"
    "                 Ctrl+V pastes); a drag from one cell to another selects the\n"
    "                 rectangle between them\n"
    "  Shift + press         a straight line from the anchor (the last pressed cell)\n"
    "  Ctrl + Shift + press  a filled rectangle between the anchor and the cell\n"
    "  Ctrl + press          fill the connected area of cells holding the same value\n"
    "  Moving with a button held lays nothing.\n"
    "\n"
    "Keys:\n"
    "  Tab, Shift+Tab  move between the palette, X=, Y=, Save code, Save, Open, the code\n"
    "                  box, Make level and the field\n"
    "  Left, Up        previous material, in the palette\n"
    "  Right, Down     next material, in the palette (both wrap round)\n"
    "  1 to 9, 0       select the palette's materials 1 to 10 (not in a text box)\n"
    "  Ctrl+Z          undo the last change of the field\n"
    "  Ctrl+Shift+Z, Ctrl+Y  redo (in the code box these keys edit its own text)\n"
    "\n"
    "Keys on the field, at its cell cursor (a frame drawn while the field has the focus):\n"
    "  arrows          move the cursor one cell\n"
    "  Home, End       first, last column of the row\n"
    "  PgUp, PgDn      first, last row of the column\n"
    "  Ctrl+Home, Ctrl+End  cell (1, 1), cell (20, 20)\n"
    "  Space, Enter    as the left button on the cursor's cell\n"
    "  Delete, Backspace  as the right button on the cursor's cell\n"
    "  ... + Shift, Ctrl + Shift, Ctrl  the same tools as with the pointer's buttons\n"
    "  Shift+arrows, Shift+Home/End/PgUp/PgDn  select from where the selection started\n"
    "                                          to the cursor\n"
    "  Ctrl+A          select the whole field\n"
    "  Escape          clear the selection\n"
    "  A press on the field moves the cursor there and leaves the keyboard focus where it is.\n"
    "\n"
    "Regions (not in a text box, where these keys edit the text):\n"
    "  Ctrl+C          copy the selected cells to the clipboard, also as text: rows of\n"
    "                  comma-separated codes, one line per row\n"
    "  Ctrl+X          copy the selected cells and clear them (space)\n"
    "  Ctrl+V          paste the clipboard's cells (or such text) from the cursor's cell,\n"
    "                  cut off at the field's edge, and select them\n"
    "  X, Y            flip the selection left to right, top to bottom (the whole field\n"
    "                  when nothing is selected)\n"
    "  Alt+arrows      move the selected cells one cell, leaving space, up to the field's\n"
    "                  edge; with nothing selected, shift the whole field one cell, what\n"
    "                  leaves one edge coming back at the other\n"
    "  Each of these is one step of the history. Column and row 21 never change.\n"
    "\n"
    "A map file can also be opened by dropping it onto the window.\n"
    "\n"
    "Documentation: man trellin, man trellin-convert, and README.md in share/doc/trellin\n"
    "of the installation (/usr/share/doc/trellin for the Debian package).\n";

// No map, but a status: this is the form that means exit. A start has it the other way round, with
// the status left empty.
StartRequest finish(int status, const QString& text) { return {std::nullopt, status, text}; }

// Status 2 marks a command line that makes no sense, while help and version end with 0. The usage
// line already ends in a line break, so the hint starts on its own line.
StartRequest usageError(const QString& reason) {
    return finish(2, "trellin: " + reason + "\n" + kUsage + "Try 'trellin --help'.\n");
}

}  // namespace

// The first entry of arguments has to be the program's name, since QCommandLineParser skips it.
// Without it a map given as the only argument would be lost.
StartRequest readCommandLine(const QStringList& arguments, const QString& version) {
    QCommandLineParser parser;
    // Letters behind a single dash are read one by one, so "-hv" means -h and -v, not one option
    // named "hv".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // The options carry no descriptions because the parser's own help is not used; kHelp has to be
    // kept in step with them by hand.
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption showVersion(QStringList{"v", "version"});
    parser.addOption(help);
    parser.addOption(showVersion);
    // parse() only reports a failure, where process() would print a message and end the program
    // itself. Testing it first means an unknown option is an error even next to --help.
    if (!parser.parse(arguments)) return usageError(parser.errorText());
    // Help is tested before version, and both before the maps are counted, so "trellin -v -h a b"
    // shows the help. The QString around kUsage is needed, as two plain char pointers cannot be
    // added.
    if (parser.isSet(help)) return finish(0, QString(kUsage) + kHelp);
    if (parser.isSet(showVersion)) return finish(0, "trellin " + version + "\n");
    const QStringList maps = parser.positionalArguments();
    if (maps.size() > 1) return usageError("one map file at most");
    // A default request: the window opens without a map.
    if (maps.isEmpty()) return {};
    // The name is passed on as typed. Whether the file exists or can be read is not tested here.
    return {maps.front(), std::nullopt, {}};
}

}  // namespace trellin
