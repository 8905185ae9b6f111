// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>
#include <exception>
#include <span>
#include <string_view>
#include <variant>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/region.h"
#include "level/play/play.h"

namespace trellin {

class FieldEditor;

// A command's target: each entry of the table names one. Field commands act on the field's
// editor (field_editor.h); level commands on the level as a whole, with the window's dialogs
// and boxes; window commands on the window's own controls.
class LevelCommands {
public:
    virtual ~LevelCommands() = default;

    virtual bool saveMap() = 0;
    virtual void openMap() = 0;
    virtual void makeLevelCode() = 0;
    virtual bool saveLevelCode() = 0;
    virtual void layLevelCode() = 0;
    virtual void listSegments() = 0;
    virtual void checkLevel() = 0;
    // Play-testing the field: start it, and while it runs, its moves, a restart, the way to
    // win shown or stepped, and its end.
    virtual void playLevel() = 0;
    virtual bool playing() const = 0;
    virtual void playMove(Move move) = 0;
    virtual void restartPlay() = 0;
    virtual void showWayToWin() = 0;
    virtual void stepWayToWin() = 0;
    virtual void endPlay() = 0;
};

class WindowCommands {
public:
    virtual ~WindowCommands() = default;

    virtual void pickMaterial(int position) = 0;
    virtual void showCodeBoxMenu() = 0;
    // The window that lists every key.
    virtual void showKeys() = 0;
    // The one place an error of a command reaches the user.
    virtual void showError(const std::exception& error) = 0;
};

// What one window's commands run on.
struct CommandTargets {
    FieldEditor& field;
    LevelCommands& level;
    WindowCommands& window;
};

// Where a command's keys act.
enum class KeyScope {
    Window,   // anywhere in the window, as the text boxes allow (see InTextBox)
    Field,    // while the field has the keyboard focus
    CodeBox,  // while the level code box has it
    // While play runs, with the field or the Play window focused; there these keys come
    // before the field's own.
    Play,
};

// Which text boxes keep a window key for their own text rather than run the command.
enum class InTextBox {
    Kept,           // every text box
    KeptByCodeBox,  // the code box; the one-line boxes give the key to the command
    Given,          // none: the key means nothing to a text box
};

// The sections of --help that list keys.
enum class HelpSection { Pointer, Keys, Field, Regions, CodeBox, Play, None };

// One user command: every key, button and menu item that runs it goes through its entry. An
// entry with neither keys nor a caption runs nothing: it lists for --help what the pointer,
// Qt's own keys or held modifiers do.
struct Command {
    std::string_view id{};
    // The button's or menu item's caption; empty for a command run by keys alone.
    QString text{};
    QList<QKeySequence> keys{};
    // Modifiers that may be held with the keys and are handed to the handler: Shift and Ctrl
    // choose the tool of a press; Shift with a cursor key extends the selection.
    Qt::KeyboardModifiers passedModifiers = {};
    KeyScope scope = KeyScope::Window;
    InTextBox inTextBox = InTextBox::Kept;
    // Whether a held key runs the command again at each repeat.
    bool repeats = true;
    using OnField = void (*)(FieldEditor& field, Qt::KeyboardModifiers passed);
    using OnLevel = void (*)(LevelCommands& level, Qt::KeyboardModifiers passed);
    using OnWindow = void (*)(WindowCommands& window, Qt::KeyboardModifiers passed);
    std::variant<OnField, OnLevel, OnWindow> run{};
    // For --help: the section, the keys as shown (shared by the entries of one line, of which
    // the first carries `help`), and what the command does, lines broken by '\n'.
    HelpSection section = HelpSection::None;
    std::string_view shownKeys{};
    std::string_view help{};
};

// Runs `command` on its target; an error ends it and goes to the window's showError().
void runCommand(const Command& command, const CommandTargets& targets,
                Qt::KeyboardModifiers passed = {});

// Every user command, in the order --help lists them.
std::span<const Command> commandTable();

// The entry of `id`. Requires: `id` is in the table.
const Command& commandOf(std::string_view id);

// The keys of `command` as --help and the README show them.
QString shownKeysOf(const Command& command);

// Whether `command` has `key` (modifiers without the keypad's), its passed modifiers aside;
// the passed ones held are put in `passed`.
bool commandTakes(const Command& command, QKeyCombination key, Qt::KeyboardModifiers* passed);

// The key that picks the palette's material at `position` ("4"), from the digit keys' entries.
// Requires: 0 <= position < kMaterialCount.
QString materialKeyOf(int position);

// What a palette item and its swatch tell of their material: "key 4: ladder".
QString materialLegend(int position);

// The --help lines of the materials, the palette from the top: each
// '  KEY  "CAPTION"  [CODE]  WORD', in the columns helpLines() uses.
QString materialHelpLines();

// The --help lines of one section: each "  KEYS  WHAT", continuation lines indented to WHAT,
// which starts two columns after the longest of KEYS and 14 characters (13 for the pointer,
// whose lines the tools' lines follow).
QString helpLines(HelpSection section);

}  // namespace trellin
