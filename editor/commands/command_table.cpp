// SPDX-License-Identifier: MIT
#include "editor/commands/command_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/field/field_editor.h"
#include "level/grid/map_grid.h"
#include "level/grid/material.h"
#include "level/speech/field_words.h"

namespace trellin {
namespace {

using Mods = Qt::KeyboardModifiers;

// Each entry's keys are single-chord sequences. commandTakes() compares them with a sequence built
// from one key press, so a sequence of several chords would not match there.
QKeySequence key(QKeyCombination combination) { return QKeySequence(combination); }
QKeySequence key(Qt::Key k) { return QKeySequence(k); }

using Field = FieldEditor;
using Level = LevelCommands;
using Window = WindowCommands;
using OnField = Command::OnField;
using OnLevel = Command::OnLevel;
using OnWindow = Command::OnWindow;

// Cells count from 1, and this one bound serves both columns and rows, so the last cell is (kLast,
// kLast). The help texts write the size out as 20, so a change of the grid's size has to reach
// them too.
constexpr int kLast = MapGrid::kField;

// The cursor keys: each moves the cursor on the field, extending the selection with Shift.
template <typename To>
OnField cursorTo() {
    // The table stores plain function pointers, and only a lambda without captures converts to
    // one. That is why the step comes in as the type To, made afresh with To{} at each run, and
    // not as a captured value.
    return [](Field& f, Mods passed) {
        // The cell is read when the key is pressed, not when the table is built. Shift can arrive
        // here only because the cursor entries list it in passedModifiers; otherwise
        // commandTakes() would treat it as part of the key and find no match.
        f.moveCursor(To{}(f.cursorCell()), passed.testFlag(Qt::ShiftModifier));
    };
}
// Stops at column 1 without wrapping: from x = 1, max(0, 1) gives 1 again, and moveCursor() is
// still called with the unchanged cell. With Shift the selection is therefore still handled at the
// edge.
struct Left {
    Cell operator()(Cell c) const { return {std::max(c.x - 1, 1), c.y}; }
};
// Stops at the last column: with kLast at 20, x = 20 gives min(21, 20) = 20.
struct Right {
    Cell operator()(Cell c) const { return {std::min(c.x + 1, kLast), c.y}; }
};
// Rows count from the top, so up means a smaller y, held at 1.
struct Up {
    Cell operator()(Cell c) const { return {c.x, std::max(c.y - 1, 1)}; }
};
// The counterpart of Up, held at kLast so that the cursor can't leave the grid.
struct Down {
    Cell operator()(Cell c) const { return {c.x, std::min(c.y + 1, kLast)}; }
};
// Home changes the column only; the row stays, so Shift+Home selects within the one row.
struct RowStart {
    Cell operator()(Cell c) const { return {1, c.y}; }
};
struct RowEnd {
    Cell operator()(Cell c) const { return {kLast, c.y}; }
};
// PgUp goes straight to row 1 of the same column, whatever the distance; there is no page size.
struct ColumnStart {
    Cell operator()(Cell c) const { return {c.x, 1}; }
};
struct ColumnEnd {
    Cell operator()(Cell c) const { return {c.x, kLast}; }
};
// The cell passed in is ignored, but the parameter must stay, since cursorTo() calls every step
// type with the cursor's cell.
struct FirstCell {
    Cell operator()(Cell) const { return {1, 1}; }
};
struct LastCell {
    Cell operator()(Cell) const { return {kLast, kLast}; }
};

// A Ctrl+arrow: on to the next cell whose value differs, as in a spreadsheet.
template <int Dx, int Dy>
OnField jump() {
    // The direction is a template argument for the same reason as in cursorTo(): a captured Dx or
    // Dy would stop the lambda from converting to OnField.
    return [](Field& f, Mods passed) {
        // Ctrl belongs to the key of these entries and only Shift is passed on. Ctrl+Shift+Left is
        // thus matched as Ctrl+Left with Shift in `passed`, and it extends the selection up to the
        // cell the jump finds.
        f.moveCursor(nextDifferentCell(f.grid(), f.cursorCell(), Dx, Dy),
                     passed.testFlag(Qt::ShiftModifier));
    };
}

// Keys 1 to 9 and 0 pick the palette's positions 0 to 9, counted from the top.
template <int Position>
Command materialKey() {
    // Command::id is a view that owns no text, so the string it points into must outlive the
    // table. Being static, it does, and each Position has its own copy because each instantiation
    // is a separate function. A plain local would leave the view dangling.
    static const std::string id = "material." + std::to_string(Position + 1);
    // Position 0 gives "material.1" and Key_1; position 9 gives "material.10" and, as 10 % 10 is
    // 0, Key_0. All ten share the same shownKeys and only the first has help, so helpLines()
    // prints them as one line. The inTextBox default, Kept, lets digits be typed in the text
    // boxes.
    return {
        .id = id,
        .keys = {key(static_cast<Qt::Key>(Qt::Key_0 + (Position + 1) % 10))},
        .run = OnWindow{[](Window& w, Mods) { w.pickMaterial(Position); }},
        .section = HelpSection::Keys,
        .shownKeys = "1 to 9, 0",
        .help = Position == 0 ? "select the palette's materials 1 to 10 (not in a text box)" : ""};
}

template <int Dx, int Dy>
OnField moveBy() {
    // The modifiers are ignored: the Alt of Alt+arrow is part of the key itself, and these entries
    // pass none on.
    return [](Field& f, Mods) { f.move(Dx, Dy); };
}

template <Move M>
OnLevel play() {
    // The move is a template argument so that one captureless lambda serves each kind of move.
    // Whether play is running is not checked here; the entries' Play scope says when the keys act.
    return [](Level& l, Mods) { l.playMove(M); };
}

// A modifier passed on must not also be part of the same entry's keys. commandTakes() takes it off
// the press before comparing, so an entry with kTools and a key such as Ctrl+Home would not match
// at all.
constexpr Mods kTools = Qt::ShiftModifier | Qt::ControlModifier;
// Only Shift, so that Ctrl stays free to tell Ctrl+Home from Home and Ctrl+Left from Left.
constexpr Mods kSelect = Qt::ShiftModifier;
constexpr auto kField = KeyScope::Field;
constexpr auto kPlay = KeyScope::Play;

// The order of entries shows in --help. Entries that share one help line must follow each other
// within their section, the one with the help text first. Ids must be unique, since commandOf()
// returns the first match. One key may stand in two entries of different scope, as R does in
// speak.row and play.restart.
std::vector<Command> makeTable() {
    // Designated initialisers must follow the order of Command's members, and what is left out
    // takes its default: scope Window, inTextBox Kept, repeats true, section None. So Ctrl+C and
    // X, which leave inTextBox out, stay with a text box that has the focus. An entry without
    // `run` holds a null handler, and runCommand() does nothing for it.
    return {
        // The buttons, with their keys, and the code box's menu item. No text box takes these
        // keys for itself.
        {.id = "file.save",
         .text = "Save",
         .keys = {key(Qt::CTRL | Qt::Key_S)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.saveMap(); }},
         .section = HelpSection::Keys,
         .help = "Save: save the map to a .trq file"},
        {.id = "file.open",
         .text = "Open",
         .keys = {key(Qt::CTRL | Qt::Key_O)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.openMap(); }},
         .section = HelpSection::Keys,
         .help = "Open: open a .trq map file"},
        {.id = "code.make",
         .text = "Make level",
         .keys = {key(Qt::CTRL | Qt::Key_M)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.makeLevelCode(); }},
         .section = HelpSection::Keys,
         .help = "Make level: turn the field into the level code, in the code box"},
        {.id = "code.save",
         .text = "Save code",
         .keys = {key(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.saveLevelCode(); }},
         .section = HelpSection::Keys,
         .help = "Save code: save the code box's text to a .txt file"},
        {.id = "help.keys",
         .keys = {key(Qt::Key_F1)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnWindow{[](Window& w, Mods) { w.showKeys(); }},
         .section = HelpSection::Keys,
         .help = "list every key in a window of its own (Escape closes it)"},
        // L is free among the box's own items (Undo, Redo, Cut, Copy, Paste, Delete, Select All).
        {.id = "code.lay",
         .text = "&Lay this level code on the field",
         .run = OnLevel{[](Level& l, Mods) { l.layLevelCode(); }}},
        {.id = "code.segments",
         .text = QString::fromUtf8("Сгенерить"),
         .run = OnLevel{[](Level& l, Mods) { l.listSegments(); }}},

        // The pointer over the field, and the keys Qt's widgets handle themselves.
        {.id = "pointer.lay",
         .section = HelpSection::Pointer,
         .shownKeys = "left button",
         .help = "lay the material selected in the palette into the cell"},
        {.id = "pointer.clear",
         .section = HelpSection::Pointer,
         .shownKeys = "right button",
         .help = "clear the cell (space)"},
        {.id = "pointer.select",
         .section = HelpSection::Pointer,
         .shownKeys = "middle button",
         .help = "a click changes no cell and moves the cell cursor there (where\n"
                 "Ctrl+V pastes); a drag from one cell to another selects the\n"
                 "rectangle between them"},
        {.id = "focus.next",
         .section = HelpSection::Keys,
         .shownKeys = "Tab, Shift+Tab",
         .help = "move between the palette, X=, Y=, Save code, Save, Open, the code\n"
                 "box, Make level and the field"},
        {.id = "palette.previous",
         .section = HelpSection::Keys,
         .shownKeys = "Left, Up",
         .help = "previous material, in the palette"},
        {.id = "palette.next",
         .section = HelpSection::Keys,
         .shownKeys = "Right, Down",
         .help = "next material, in the palette (both wrap round)"},
        {.id = "cell.typed",
         .section = HelpSection::Keys,
         .shownKeys = "Enter in X=, Y=",
         .help = "move the cell cursor to the column, the row typed there (1 to 20)"},

        {.id = "level.check",
         .keys = {key(Qt::Key_F7)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.checkLevel(); }},
         .section = HelpSection::Keys,
         .help = "check the level: what a level pack refuses, and whether every box\n"
                 "and then row 1 can be reached; Enter on a finding moves the cursor there"},
        {.id = "level.play",
         .keys = {key(Qt::Key_F5)},
         .inTextBox = InTextBox::Given,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.playLevel(); }},
         .section = HelpSection::Keys,
         .help = "play the level in the Play window, drawn over the field; the map\n"
                 "does not change (see the keys while playing)"},
        materialKey<0>(),
        materialKey<1>(),
        materialKey<2>(),
        materialKey<3>(),
        materialKey<4>(),
        materialKey<5>(),
        materialKey<6>(),
        materialKey<7>(),
        materialKey<8>(),
        materialKey<9>(),
        {.id = "edit.undo",
         .keys = {key(Qt::CTRL | Qt::Key_Z)},
         .inTextBox = InTextBox::KeptByCodeBox,
         .run = OnField{[](Field& f, Mods) { f.undo(); }},
         .section = HelpSection::Keys,
         .help = "undo the last change of the field"},
        {.id = "edit.redo",
         .keys = {key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), key(Qt::CTRL | Qt::Key_Y)},
         .inTextBox = InTextBox::KeptByCodeBox,
         .run = OnField{[](Field& f, Mods) { f.redo(); }},
         .section = HelpSection::Keys,
         .help = "redo (in the code box these keys edit its own text)"},

        // The field's keys.
        {.id = "cursor.left",
         .keys = {key(Qt::Key_Left)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<Left>(),
         .section = HelpSection::Field,
         .shownKeys = "arrows",
         .help = "move the cursor one cell"},
        {.id = "cursor.right",
         .keys = {key(Qt::Key_Right)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<Right>(),
         .section = HelpSection::Field,
         .shownKeys = "arrows"},
        {.id = "cursor.up",
         .keys = {key(Qt::Key_Up)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<Up>(),
         .section = HelpSection::Field,
         .shownKeys = "arrows"},
        {.id = "cursor.down",
         .keys = {key(Qt::Key_Down)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<Down>(),
         .section = HelpSection::Field,
         .shownKeys = "arrows"},
        {.id = "cursor.rowStart",
         .keys = {key(Qt::Key_Home)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<RowStart>(),
         .section = HelpSection::Field,
         .shownKeys = "Home, End",
         .help = "first, last column of the row"},
        {.id = "cursor.rowEnd",
         .keys = {key(Qt::Key_End)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<RowEnd>(),
         .section = HelpSection::Field,
         .shownKeys = "Home, End"},
        {.id = "cursor.columnStart",
         .keys = {key(Qt::Key_PageUp)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<ColumnStart>(),
         .section = HelpSection::Field,
         .shownKeys = "PgUp, PgDn",
         .help = "first, last row of the column"},
        {.id = "cursor.columnEnd",
         .keys = {key(Qt::Key_PageDown)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<ColumnEnd>(),
         .section = HelpSection::Field,
         .shownKeys = "PgUp, PgDn"},
        {.id = "cursor.first",
         .keys = {key(Qt::CTRL | Qt::Key_Home)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<FirstCell>(),
         .section = HelpSection::Field,
         .shownKeys = "Ctrl+Home, Ctrl+End",
         .help = "cell (1, 1), cell (20, 20)"},
        {.id = "cursor.last",
         .keys = {key(Qt::CTRL | Qt::Key_End)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = cursorTo<LastCell>(),
         .section = HelpSection::Field,
         .shownKeys = "Ctrl+Home, Ctrl+End"},
        {.id = "cursor.jumpLeft",
         .keys = {key(Qt::CTRL | Qt::Key_Left)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = jump<-1, 0>(),
         .section = HelpSection::Field,
         .shownKeys = "Ctrl+arrows",
         .help = "on to the next cell holding another value"},
        {.id = "cursor.jumpRight",
         .keys = {key(Qt::CTRL | Qt::Key_Right)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = jump<1, 0>(),
         .section = HelpSection::Field,
         .shownKeys = "Ctrl+arrows"},
        {.id = "cursor.jumpUp",
         .keys = {key(Qt::CTRL | Qt::Key_Up)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = jump<0, -1>(),
         .section = HelpSection::Field,
         .shownKeys = "Ctrl+arrows"},
        {.id = "cursor.jumpDown",
         .keys = {key(Qt::CTRL | Qt::Key_Down)},
         .passedModifiers = kSelect,
         .scope = kField,
         .run = jump<0, 1>(),
         .section = HelpSection::Field,
         .shownKeys = "Ctrl+arrows"},
        // A held key is one press, as a held button is.
        {.id = "field.lay",
         .keys = {key(Qt::Key_Space), key(Qt::Key_Enter), key(Qt::Key_Return)},
         .passedModifiers = kTools,
         .scope = kField,
         .repeats = false,
         .run = OnField{[](Field& f, Mods passed) { f.pressAtCursor(Qt::LeftButton, passed); }},
         .section = HelpSection::Field,
         .shownKeys = "Space, Enter",
         .help = "as the left button on the cursor's cell"},
        {.id = "field.clear",
         .keys = {key(Qt::Key_Delete), key(Qt::Key_Backspace)},
         .passedModifiers = kTools,
         .scope = kField,
         .repeats = false,
         .run = OnField{[](Field& f, Mods passed) { f.pressAtCursor(Qt::RightButton, passed); }},
         .section = HelpSection::Field,
         .shownKeys = "Delete, Backspace",
         .help = "as the right button on the cursor's cell"},
        {.id = "speak.row",
         .keys = {key(Qt::Key_R)},
         .scope = kField,
         .repeats = false,
         .run = OnField{[](Field& f, Mods) { f.speakRow(); }},
         .section = HelpSection::Field,
         .help = "say the cursor's row as runs of one material"},
        {.id = "speak.column",
         .keys = {key(Qt::Key_C)},
         .scope = kField,
         .repeats = false,
         .run = OnField{[](Field& f, Mods) { f.speakColumn(); }},
         .section = HelpSection::Field,
         .help = "say the cursor's column the same way"},
        {.id = "speak.census",
         .keys = {key(Qt::Key_F)},
         .scope = kField,
         .repeats = false,
         .run = OnField{[](Field& f, Mods) { f.speakCensus(); }},
         .section = HelpSection::Field,
         .help = "say how many players, enemies, boxes and rescue ladders\n"
                 "the field holds, and where the player is"},
        {.id = "select.all",
         .keys = {key(Qt::CTRL | Qt::Key_A)},
         .scope = kField,
         .run = OnField{[](Field& f, Mods) { f.selectAll(); }},
         .section = HelpSection::Field,
         .help = "select the whole field"},
        {.id = "select.clear",
         .keys = {key(Qt::Key_Escape)},
         .scope = kField,
         .run = OnField{[](Field& f, Mods) { f.clearSelection(); }},
         .section = HelpSection::Field,
         .shownKeys = "Escape",
         .help = "clear the selection"},
        // The modifiers the field's keys pass on.
        {.id = "field.tools",
         .section = HelpSection::Field,
         .shownKeys = "... + Shift, Ctrl + Shift, Ctrl",
         .help = "the same tools as with the pointer's buttons"},
        {.id = "select.extend",
         .section = HelpSection::Field,
         .shownKeys = "Shift+arrows, Shift+Home/End/PgUp/PgDn",
         .help = "select from where the selection started\nto the cursor"},

        // The region commands.
        {.id = "edit.copy",
         .keys = {key(Qt::CTRL | Qt::Key_C)},
         .run = OnField{[](Field& f, Mods) { f.copySelection(); }},
         .section = HelpSection::Regions,
         .help = "copy the selected cells to the clipboard, also as text: rows of\n"
                 "comma-separated codes, one line per row"},
        {.id = "edit.cut",
         .keys = {key(Qt::CTRL | Qt::Key_X)},
         .run = OnField{[](Field& f, Mods) { f.cutSelection(); }},
         .section = HelpSection::Regions,
         .help = "copy the selected cells and clear them (space)"},
        {.id = "edit.paste",
         .keys = {key(Qt::CTRL | Qt::Key_V)},
         .run = OnField{[](Field& f, Mods) { f.pasteClipboard(); }},
         .section = HelpSection::Regions,
         .help = "paste the clipboard's cells (or such text) from the cursor's cell,\n"
                 "cut off at the field's edge, and select them"},
        {.id = "flip.leftToRight",
         .keys = {key(Qt::Key_X)},
         .run = OnField{[](Field& f, Mods) { f.flip(Flip::LeftToRight); }},
         .section = HelpSection::Regions,
         .shownKeys = "X, Y",
         .help = "flip the selection left to right, top to bottom (the whole field\n"
                 "when nothing is selected)"},
        {.id = "flip.topToBottom",
         .keys = {key(Qt::Key_Y)},
         .run = OnField{[](Field& f, Mods) { f.flip(Flip::TopToBottom); }},
         .section = HelpSection::Regions,
         .shownKeys = "X, Y"},
        // A held key moves on, one step a repeat, as a held arrow moves the cursor.
        {.id = "move.left",
         .keys = {key(Qt::ALT | Qt::Key_Left)},
         .run = moveBy<-1, 0>(),
         .section = HelpSection::Regions,
         .shownKeys = "Alt+arrows",
         .help = "move the selected cells one cell, leaving space, up to the field's\n"
                 "edge; with nothing selected, shift the whole field one cell, what\n"
                 "leaves one edge coming back at the other"},
        {.id = "move.right",
         .keys = {key(Qt::ALT | Qt::Key_Right)},
         .run = moveBy<1, 0>(),
         .section = HelpSection::Regions,
         .shownKeys = "Alt+arrows"},
        {.id = "move.up",
         .keys = {key(Qt::ALT | Qt::Key_Up)},
         .run = moveBy<0, -1>(),
         .section = HelpSection::Regions,
         .shownKeys = "Alt+arrows"},
        {.id = "move.down",
         .keys = {key(Qt::ALT | Qt::Key_Down)},
         .run = moveBy<0, 1>(),
         .section = HelpSection::Regions,
         .shownKeys = "Alt+arrows"},

        // While playing.
        {.id = "play.left",
         .keys = {key(Qt::Key_Left)},
         .scope = kPlay,
         .run = play<Move::Left>(),
         .section = HelpSection::Play,
         .shownKeys = "arrows",
         .help = "move the player"},
        {.id = "play.right",
         .keys = {key(Qt::Key_Right)},
         .scope = kPlay,
         .run = play<Move::Right>(),
         .section = HelpSection::Play,
         .shownKeys = "arrows"},
        {.id = "play.up",
         .keys = {key(Qt::Key_Up)},
         .scope = kPlay,
         .run = play<Move::Up>(),
         .section = HelpSection::Play,
         .shownKeys = "arrows"},
        {.id = "play.down",
         .keys = {key(Qt::Key_Down)},
         .scope = kPlay,
         .run = play<Move::Down>(),
         .section = HelpSection::Play,
         .shownKeys = "arrows"},
        // Z and X are the usual pair, but X flips the field wherever the focus is.
        {.id = "play.digLeft",
         .keys = {key(Qt::Key_A)},
         .scope = kPlay,
         .run = play<Move::DigLeft>(),
         .section = HelpSection::Play,
         .shownKeys = "A, S",
         .help = "dig the bricks below on the left, on the right"},
        {.id = "play.digRight",
         .keys = {key(Qt::Key_S)},
         .scope = kPlay,
         .run = play<Move::DigRight>(),
         .section = HelpSection::Play,
         .shownKeys = "A, S"},
        {.id = "play.wait",
         .keys = {key(Qt::Key_Space)},
         .scope = kPlay,
         .run = play<Move::Wait>(),
         .section = HelpSection::Play,
         .shownKeys = "Space",
         .help = "wait one move"},
        {.id = "play.restart",
         .keys = {key(Qt::Key_R)},
         .scope = kPlay,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.restartPlay(); }},
         .section = HelpSection::Play,
         .shownKeys = "R",
         .help = "start again"},
        {.id = "play.way",
         .keys = {key(Qt::Key_W)},
         .scope = kPlay,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.showWayToWin(); }},
         .section = HelpSection::Play,
         .shownKeys = "W",
         .help = "show a way to win from the start, a move each 0.3 s; again, stop it"},
        {.id = "play.step",
         .keys = {key(Qt::Key_N)},
         .scope = kPlay,
         .run = OnLevel{[](Level& l, Mods) { l.stepWayToWin(); }},
         .section = HelpSection::Play,
         .shownKeys = "N",
         .help = "the next move of the way to win; a move by hand goes on from there"},
        {.id = "play.end",
         .keys = {key(Qt::Key_Escape)},
         .scope = kPlay,
         .repeats = false,
         .run = OnLevel{[](Level& l, Mods) { l.endPlay(); }},
         .section = HelpSection::Play,
         .shownKeys = "Escape",
         .help = "end play"},

        // Qt's text boxes open their menu from the Menu key only; Shift+F10 is the other key
        // users know for it.
        {.id = "code.menu",
         .keys = {key(Qt::SHIFT | Qt::Key_F10)},
         .scope = KeyScope::CodeBox,
         .run = OnWindow{[](Window& w, Mods) { w.showCodeBoxMenu(); }},
         .section = HelpSection::CodeBox,
         .help = "open the box's menu, as the Menu key does"},
    };
}

}  // namespace

std::span<const Command> commandTable() {
    // Built at the first call and kept until the program ends, so the spans handed out and the
    // references from commandOf() stay valid. It is const, since a vector that grew could move its
    // entries and break them.
    static const std::vector<Command> table = makeTable();
    return table;
}

// The type of the handler stored in the entry decides which target it gets, so a new entry needs
// no change here. `passed` goes to the handler as it is; it is up to the caller to have filtered
// it, as commandTakes() does.
void runCommand(const Command& command, const CommandTargets& targets,
                Qt::KeyboardModifiers passed) {
    // What a handler changed before it threw stays changed; nothing is rolled back here. Only
    // exceptions derived from std::exception are caught, and others go on to the caller.
    try {
        // The lambda is instantiated once for each handler type. An entry without a handler holds
        // a null OnField, as that is the variant's first alternative, and returns before a target
        // is used.
        std::visit(
            [&](auto run) {
                using Run = decltype(run);
                // An entry that only lists what the pointer or Qt does.
                if (run == nullptr) return;
                // The choice has to be made at compile time: with a plain `if`, each instantiation
                // would also have to compile the calls with the other two targets, whose types
                // don't fit its handler.
                if constexpr (std::is_same_v<Run, Command::OnField>) {
                    run(targets.field, passed);
                } else if constexpr (std::is_same_v<Run, Command::OnLevel>) {
                    run(targets.level, passed);
                } else {
                    // This branch takes whatever is neither OnField nor OnLevel, which today is
                    // OnWindow alone. A fourth handler type needs a branch of its own above.
                    run(targets.window, passed);
                }
            },
            command.run);
    } catch (const std::exception& error) {
        // The reference is good only while this handler runs, so a showError() that shows the
        // message later has to copy it first. An exception thrown by showError() itself leaves
        // runCommand().
        targets.window.showError(error);
    }
}

// A linear search, which returns a reference into the static table, so the caller may keep it.
const Command& commandOf(std::string_view id) {
    for (const Command& command : commandTable()) {
        if (command.id == id) return command;
    }
    // An unknown id is a mistake in the program, not in the user's input. This is thrown outside
    // the try of runCommand() unless a handler made the call, so it doesn't reach showError() by
    // itself.
    throw std::logic_error("no command " + std::string(id));
}

QString shownKeysOf(const Command& command) {
    // Text given in the entry wins over its real keys, so when such an entry's keys change,
    // shownKeys must be changed by hand as well.
    if (!command.shownKeys.empty()) {
        return QString::fromUtf8(command.shownKeys.data(),
                                 static_cast<qsizetype>(command.shownKeys.size()));
    }
    QStringList keys;
    // PortableText gives the same names on each platform, where NativeText would follow the
    // system's own symbols and language. For edit.redo the result is "Ctrl+Shift+Z, Ctrl+Y".
    for (const QKeySequence& k : command.keys) keys.append(k.toString(QKeySequence::PortableText));
    // An entry with neither shownKeys nor keys, such as code.lay, gives an empty string.
    return keys.join(", ");
}

// Splits the held modifiers into those the entry passes on and the rest, which must match a key
// exactly. Ctrl+Shift+Home on cursor.first leaves Ctrl+Home, which matches, and passes Shift on.
bool commandTakes(const Command& command, QKeyCombination pressed, Qt::KeyboardModifiers* passed) {
    // Qt marks keys of the numeric keypad with this modifier. Left in, it would keep the keypad's
    // Enter or arrows from matching entries that name the plain keys.
    const Qt::KeyboardModifiers held = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers extra = held & command.passedModifiers;
    // A modifier the entry doesn't pass on stays in the comparison. Alt+Left is therefore not
    // taken by cursor.left, whose key is plain Left, and is left for move.left.
    const QKeySequence base(QKeyCombination(held & ~extra, pressed.key()));
    // One matching key is enough; an entry without keys falls through to false.
    for (const QKeySequence& k : command.keys) {
        if (k == base) {
            // A caller that only wants the yes or no may pass null. On false `passed` is not
            // written, so it must not be read then unless the caller set it beforehand.
            if (passed != nullptr) *passed = extra;
            return true;
        }
    }
    return false;
}

QString materialKeyOf(int position) {
    // The id is built as materialKey() builds it, counting from 1: position 3 gives "material.4"
    // and the key "4", position 9 gives "material.10" and the key "0". The table has ten such
    // entries, so a position beyond 9 ends in the logic_error of commandOf().
    const Command& command =
        commandOf("material." + std::to_string(materialAt(position).position + 1));
    // front() needs a key to be there, which holds because materialKey() gives each of its entries
    // exactly one.
    return command.keys.front().toString(QKeySequence::PortableText);
}

QString materialLegend(int position) {
    const std::string_view sense = materialAt(position).sense;
    // Taking the key from the table keeps the legend right when a material's key changes. The
    // length is passed along because a string_view need not end in a zero byte.
    return "key " + materialKeyOf(position) + ": " +
           QString::fromUtf8(sense.data(), static_cast<qsizetype>(sense.size()));
}

QString materialHelpLines() {
    QString lines;
    // The key is padded to 16 after two spaces, so the caption starts at column 18, where
    // helpLines() starts its text for short keys (2 + 14 + 2).
    for (const Material& m : materials()) {
        // The padding never cuts text, so a caption that is too long pushes the rest of its line
        // right. With its two quotes, a caption of 12 characters leaves one space of the 15; one
        // of 13 leaves none.
        const QString caption =
            QString::fromUtf8(m.caption.data(), static_cast<qsizetype>(m.caption.size()));
        // Quoted and bracketed, so that help2man takes no caption or code for an option.
        lines += "  " + materialKeyOf(m.position).leftJustified(16) +
                 ('"' + caption + '"').leftJustified(15) +
                 ('[' + QString::number(m.code) + ']').leftJustified(6) +
                 QString::fromUtf8(m.sense.data(), static_cast<qsizetype>(m.sense.size())) + "\n";
    }
    return lines;
}

// Prints one section in a single pass over the table, folding entries that share their keys' text
// into the first one's line.
QString helpLines(HelpSection section) {
    QString lines;
    // Starts empty, so an entry with no keys and no help is skipped even when it comes first. Both
    // entries without a section are like that, so HelpSection::None gives an empty string.
    QString lastShown;
    for (const Command& command : commandTable()) {
        // Skipped before lastShown is touched, so entries of another section in between don't
        // break up a group.
        if (command.section != section) continue;
        // cursor.left shows "arrows" with a help text and is printed; cursor.right shows "arrows"
        // with none and is skipped. An entry with the same keys but a help text of its own still
        // gets its own line.
        const QString shown = shownKeysOf(command);
        // The entries of one line share their keys as shown; the first says what they do.
        if (shown == lastShown && command.help.empty()) continue;
        lastShown = shown;
        // 13 is the length of "middle button", the longest text in the Pointer section.
        const int least = section == HelpSection::Pointer ? 13 : 14;
        // Worked out for each entry alone: "arrows" gives 2 + 14 + 2 = 18, while "Enter in X=,
        // Y=", 15 characters long, gives 19 and moves only its own text.
        const int column = 2 + std::max<int>(least, static_cast<int>(shown.size())) + 2;
        // split() returns at least one element even for an empty help text, so front() below
        // always has something to read.
        const QStringList what =
            QString::fromUtf8(command.help.data(), static_cast<qsizetype>(command.help.size()))
                .split('\n');
        // The two leading spaces are already written, so the keys are padded to two less than the
        // column.
        lines += "  " + shown.leftJustified(column - 2) + what.front() + "\n";
        // Starts at 1 because the first part is already on the keys' line; the others are indented
        // by `column` spaces to stand right under it.
        for (qsizetype i = 1; i < what.size(); ++i) lines += QString(column, ' ') + what[i] + "\n";
    }
    return lines;
}

}  // namespace trellin
