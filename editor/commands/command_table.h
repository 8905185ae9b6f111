// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>
#include <span>
#include <string_view>

#include "level/grid/geometry.h"
#include "level/grid/map_grid.h"
#include "level/grid/region.h"
#include "level/play/play.h"

namespace trellin {

// What the user's commands act on. The window implements it; each command's handler calls
// one of these. Errors are the implementer's to report: a handler never sees one.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    virtual bool saveMap() = 0;
    virtual void openMap() = 0;
    virtual void makeLevelCode() = 0;
    virtual bool saveLevelCode() = 0;
    virtual void layLevelCode() = 0;
    virtual void listSegments() = 0;
    virtual void checkLevel() = 0;
    virtual void showCodeBoxMenu() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void copySelection() = 0;
    virtual void cutSelection() = 0;
    virtual void pasteClipboard() = 0;
    virtual void flipCells(Flip flip) = 0;
    virtual void moveCells(int dx, int dy) = 0;
    virtual void pickMaterial(int position) = 0;
    virtual void selectAll() = 0;
    virtual void clearSelection() = 0;
    // The field's cell cursor: where it is, and a move that with `select` extends the
    // selection from where it started to `cell`.
    virtual Cell cursorCell() const = 0;
    virtual void moveCursor(Cell cell, bool select) = 0;
    // A press of `button` on the cursor's cell, the modifiers choosing the tool.
    virtual void pressAtCursor(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    // The field's values, for moves that depend on them.
    virtual const MapGrid& fieldGrid() const = 0;
    // Tell a listener the cursor's row or column as runs of one material, or how many
    // figures, boxes and rescue ladders the field holds and where the player is.
    virtual void speakRow() = 0;
    virtual void speakColumn() = 0;
    virtual void speakCensus() = 0;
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
enum class HelpSection { Keys, Field, Regions, CodeBox, Play, None };

// One user command: every key, button and menu item that runs it goes through its entry.
struct Command {
    std::string_view id;
    // The button's or menu item's caption; empty for a command run by keys alone.
    QString text;
    QList<QKeySequence> keys;
    // Modifiers that may be held with the keys and are handed to the handler: Shift and Ctrl
    // choose the tool of a press; Shift with a cursor key extends the selection.
    Qt::KeyboardModifiers passedModifiers = {};
    KeyScope scope = KeyScope::Window;
    InTextBox inTextBox = InTextBox::Kept;
    // Whether a held key runs the command again at each repeat.
    bool repeats = true;
    void (*run)(CommandTarget& target, Qt::KeyboardModifiers passed) = nullptr;
    // For --help: the section, the keys as shown (shared by the entries of one line, of which
    // the first carries `help`), and what the command does, lines broken by '\n'.
    HelpSection section = HelpSection::None;
    std::string_view shownKeys;
    std::string_view help;
};

// Every user command, in the order --help lists them.
std::span<const Command> commandTable();

// The entry of `id`. Requires: `id` is in the table.
const Command& commandOf(std::string_view id);

// The keys of `command` as --help and the README show them.
QString shownKeysOf(const Command& command);

// Whether `command` has `key` (modifiers without the keypad's), its passed modifiers aside;
// the passed ones held are put in `passed`.
bool commandTakes(const Command& command, QKeyCombination key, Qt::KeyboardModifiers* passed);

// The --help lines of one section: each "  KEYS  WHAT", continuation lines indented to WHAT.
QString helpLines(HelpSection section);

}  // namespace trellin
