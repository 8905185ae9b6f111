// SPDX-License-Identifier: MIT
#include "editor/commands/command_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/grid/map_grid.h"
#include "level/speech/field_words.h"

namespace trellin {
namespace {

using Mods = Qt::KeyboardModifiers;
constexpr Mods kTools = Qt::ShiftModifier | Qt::ControlModifier;
constexpr Mods kSelect = Qt::ShiftModifier;

QKeySequence key(QKeyCombination combination) { return QKeySequence(combination); }
QKeySequence key(Qt::Key k) { return QKeySequence(k); }

// A cursor key: the cell it leads to from `from`, kept on the field.
template <typename Step>
Command cursorKey(std::string_view id, QList<QKeySequence> keys, std::string_view shown,
                  std::string_view help) {
    return {id,
            {},
            std::move(keys),
            kSelect,
            KeyScope::Field,
            InTextBox::Kept,
            true,
            [](CommandTarget& t, Mods passed) {
                t.moveCursor(Step{}(t.cursorCell()), passed.testFlag(Qt::ShiftModifier));
            },
            HelpSection::Field,
            shown,
            help};
}

// A Ctrl+arrow: on to the next cell whose value differs, as in a spreadsheet.
template <int Dx, int Dy>
Command jumpKey(std::string_view id, Qt::Key arrow, std::string_view help) {
    return {id,
            {},
            {key(Qt::CTRL | arrow)},
            kSelect,
            KeyScope::Field,
            InTextBox::Kept,
            true,
            [](CommandTarget& t, Mods passed) {
                t.moveCursor(nextDifferentCell(t.fieldGrid(), t.cursorCell(), Dx, Dy),
                             passed.testFlag(Qt::ShiftModifier));
            },
            HelpSection::Field,
            "Ctrl+arrows",
            help};
}

// A key that speaks about the field.
Command speechKey(std::string_view id, Qt::Key k, std::string_view help,
                  void (*run)(CommandTarget&, Mods)) {
    Command c;
    c.id = id;
    c.keys = {key(k)};
    c.scope = KeyScope::Field;
    c.repeats = false;
    c.run = run;
    c.section = HelpSection::Field;
    c.help = help;
    return c;
}

constexpr int kLast = MapGrid::kField;
struct Left {
    Cell operator()(Cell c) const { return {std::max(c.x - 1, 1), c.y}; }
};
struct Right {
    Cell operator()(Cell c) const { return {std::min(c.x + 1, kLast), c.y}; }
};
struct Up {
    Cell operator()(Cell c) const { return {c.x, std::max(c.y - 1, 1)}; }
};
struct Down {
    Cell operator()(Cell c) const { return {c.x, std::min(c.y + 1, kLast)}; }
};
struct RowStart {
    Cell operator()(Cell c) const { return {1, c.y}; }
};
struct RowEnd {
    Cell operator()(Cell c) const { return {kLast, c.y}; }
};
struct ColumnStart {
    Cell operator()(Cell c) const { return {c.x, 1}; }
};
struct ColumnEnd {
    Cell operator()(Cell c) const { return {c.x, kLast}; }
};
struct FirstCell {
    Cell operator()(Cell) const { return {1, 1}; }
};
struct LastCell {
    Cell operator()(Cell) const { return {kLast, kLast}; }
};

constexpr std::array<std::string_view, 10> kMaterialIds{
    "material.1", "material.2", "material.3", "material.4", "material.5",
    "material.6", "material.7", "material.8", "material.9", "material.10"};

// Keys 1 to 9 and 0 pick the palette's positions 0 to 9, counted from the top.
template <int Position>
Command materialKey() {
    constexpr int digit = (Position + 1) % 10;
    return {kMaterialIds[Position],
            {},
            {key(static_cast<Qt::Key>(Qt::Key_0 + digit))},
            {},
            KeyScope::Window,
            InTextBox::Kept,
            true,
            [](CommandTarget& t, Mods) { t.pickMaterial(Position); },
            HelpSection::Keys,
            "1 to 9, 0",
            Position == 0 ? "select the palette's materials 1 to 10 (not in a text box)" : ""};
}

template <int Dx, int Dy>
void moveBy(CommandTarget& t, Mods) {
    t.moveCells(Dx, Dy);
}

std::vector<Command> makeTable() {
    const auto button = [](std::string_view id, const char* text,
                           void (*run)(CommandTarget&, Mods)) {
        Command c;
        c.id = id;
        c.text = QString::fromUtf8(text);
        c.run = run;
        return c;
    };
    const auto region = [](std::string_view id, QList<QKeySequence> keys, std::string_view shown,
                           std::string_view help, void (*run)(CommandTarget&, Mods)) {
        Command c;
        c.id = id;
        c.keys = std::move(keys);
        c.run = run;
        c.section = HelpSection::Regions;
        c.shownKeys = shown;
        c.help = help;
        return c;
    };
    std::vector<Command> table;
    // The buttons and the code box's menu item.
    table.push_back(button("file.save", "Save", [](CommandTarget& t, Mods) { t.saveMap(); }));
    table.push_back(button("file.open", "Open", [](CommandTarget& t, Mods) { t.openMap(); }));
    table.push_back(
        button("code.make", "Make level", [](CommandTarget& t, Mods) { t.makeLevelCode(); }));
    table.push_back(
        button("code.save", "Save code", [](CommandTarget& t, Mods) { t.saveLevelCode(); }));
    // L is free among the box's own items (Undo, Redo, Cut, Copy, Paste, Delete, Select All).
    table.push_back(button("code.lay", "&Lay this level code on the field",
                           [](CommandTarget& t, Mods) { t.layLevelCode(); }));
    table.push_back(
        button("code.segments", "Сгенерить", [](CommandTarget& t, Mods) { t.listSegments(); }));

    {
        Command check;
        check.id = "level.check";
        check.keys = {key(Qt::Key_F7)};
        check.inTextBox = InTextBox::Given;
        check.repeats = false;
        check.run = [](CommandTarget& t, Mods) { t.checkLevel(); };
        check.section = HelpSection::Keys;
        check.help =
            "check the level: what a level pack refuses, and whether every box\n"
            "and then row 1 can be reached; Enter on a finding moves the cursor there";
        table.push_back(check);
    }
    {
        Command play;
        play.id = "level.play";
        play.keys = {key(Qt::Key_F5)};
        play.inTextBox = InTextBox::Given;
        play.repeats = false;
        play.run = [](CommandTarget& t, Mods) { t.playLevel(); };
        play.section = HelpSection::Keys;
        play.help =
            "play the level in the Play window, drawn over the field; the map\n"
            "does not change (see the keys while playing)";
        table.push_back(play);
    }
    table.push_back(materialKey<0>());
    table.push_back(materialKey<1>());
    table.push_back(materialKey<2>());
    table.push_back(materialKey<3>());
    table.push_back(materialKey<4>());
    table.push_back(materialKey<5>());
    table.push_back(materialKey<6>());
    table.push_back(materialKey<7>());
    table.push_back(materialKey<8>());
    table.push_back(materialKey<9>());
    {
        Command undo;
        undo.id = "edit.undo";
        undo.keys = {key(Qt::CTRL | Qt::Key_Z)};
        undo.inTextBox = InTextBox::KeptByCodeBox;
        undo.run = [](CommandTarget& t, Mods) { t.undo(); };
        undo.section = HelpSection::Keys;
        undo.help = "undo the last change of the field";
        table.push_back(undo);
        Command redo = undo;
        redo.id = "edit.redo";
        redo.keys = {key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), key(Qt::CTRL | Qt::Key_Y)};
        redo.run = [](CommandTarget& t, Mods) { t.redo(); };
        redo.help = "redo (in the code box these keys edit its own text)";
        table.push_back(redo);
    }

    table.push_back(
        cursorKey<Left>("cursor.left", {key(Qt::Key_Left)}, "arrows", "move the cursor one cell"));
    table.push_back(cursorKey<Right>("cursor.right", {key(Qt::Key_Right)}, "arrows", ""));
    table.push_back(cursorKey<Up>("cursor.up", {key(Qt::Key_Up)}, "arrows", ""));
    table.push_back(cursorKey<Down>("cursor.down", {key(Qt::Key_Down)}, "arrows", ""));
    table.push_back(cursorKey<RowStart>("cursor.rowStart", {key(Qt::Key_Home)}, "Home, End",
                                        "first, last column of the row"));
    table.push_back(cursorKey<RowEnd>("cursor.rowEnd", {key(Qt::Key_End)}, "Home, End", ""));
    table.push_back(cursorKey<ColumnStart>("cursor.columnStart", {key(Qt::Key_PageUp)},
                                           "PgUp, PgDn", "first, last row of the column"));
    table.push_back(
        cursorKey<ColumnEnd>("cursor.columnEnd", {key(Qt::Key_PageDown)}, "PgUp, PgDn", ""));
    table.push_back(cursorKey<FirstCell>("cursor.first", {key(Qt::CTRL | Qt::Key_Home)},
                                         "Ctrl+Home, Ctrl+End", "cell (1, 1), cell (20, 20)"));
    table.push_back(cursorKey<LastCell>("cursor.last", {key(Qt::CTRL | Qt::Key_End)},
                                        "Ctrl+Home, Ctrl+End", ""));
    table.push_back(jumpKey<-1, 0>("cursor.jumpLeft", Qt::Key_Left,
                                   "on to the next cell holding another value"));
    table.push_back(jumpKey<1, 0>("cursor.jumpRight", Qt::Key_Right, ""));
    table.push_back(jumpKey<0, -1>("cursor.jumpUp", Qt::Key_Up, ""));
    table.push_back(jumpKey<0, 1>("cursor.jumpDown", Qt::Key_Down, ""));
    {
        Command lay;
        lay.id = "field.lay";
        lay.keys = {key(Qt::Key_Space), key(Qt::Key_Enter), key(Qt::Key_Return)};
        lay.passedModifiers = kTools;
        lay.scope = KeyScope::Field;
        // A held key is one press, as a held button is.
        lay.repeats = false;
        lay.run = [](CommandTarget& t, Mods passed) { t.pressAtCursor(Qt::LeftButton, passed); };
        lay.section = HelpSection::Field;
        lay.shownKeys = "Space, Enter";
        lay.help = "as the left button on the cursor's cell";
        table.push_back(lay);
        Command clear = lay;
        clear.id = "field.clear";
        clear.keys = {key(Qt::Key_Delete), key(Qt::Key_Backspace)};
        clear.run = [](CommandTarget& t, Mods passed) { t.pressAtCursor(Qt::RightButton, passed); };
        clear.shownKeys = "Delete, Backspace";
        clear.help = "as the right button on the cursor's cell";
        table.push_back(clear);
    }
    table.push_back(speechKey("speak.row", Qt::Key_R,
                              "say the cursor's row as runs of one material",
                              [](CommandTarget& t, Mods) { t.speakRow(); }));
    table.push_back(speechKey("speak.column", Qt::Key_C, "say the cursor's column the same way",
                              [](CommandTarget& t, Mods) { t.speakColumn(); }));
    table.push_back(speechKey("speak.census", Qt::Key_F,
                              "say how many players, enemies, boxes and rescue ladders\n"
                              "the field holds, and where the player is",
                              [](CommandTarget& t, Mods) { t.speakCensus(); }));
    {
        Command all;
        all.id = "select.all";
        all.keys = {key(Qt::CTRL | Qt::Key_A)};
        all.scope = KeyScope::Field;
        all.run = [](CommandTarget& t, Mods) { t.selectAll(); };
        all.section = HelpSection::Field;
        all.help = "select the whole field";
        table.push_back(all);
        Command none = all;
        none.id = "select.clear";
        none.keys = {key(Qt::Key_Escape)};
        none.run = [](CommandTarget& t, Mods) { t.clearSelection(); };
        none.shownKeys = "Escape";
        none.help = "clear the selection";
        table.push_back(none);
    }

    table.push_back(region("edit.copy", {key(Qt::CTRL | Qt::Key_C)}, "",
                           "copy the selected cells to the clipboard, also as text: rows of\n"
                           "comma-separated codes, one line per row",
                           [](CommandTarget& t, Mods) { t.copySelection(); }));
    table.push_back(region("edit.cut", {key(Qt::CTRL | Qt::Key_X)}, "",
                           "copy the selected cells and clear them (space)",
                           [](CommandTarget& t, Mods) { t.cutSelection(); }));
    table.push_back(region("edit.paste", {key(Qt::CTRL | Qt::Key_V)}, "",
                           "paste the clipboard's cells (or such text) from the cursor's cell,\n"
                           "cut off at the field's edge, and select them",
                           [](CommandTarget& t, Mods) { t.pasteClipboard(); }));
    table.push_back(region("flip.leftToRight", {key(Qt::Key_X)}, "X, Y",
                           "flip the selection left to right, top to bottom (the whole field\n"
                           "when nothing is selected)",
                           [](CommandTarget& t, Mods) { t.flipCells(Flip::LeftToRight); }));
    table.push_back(region("flip.topToBottom", {key(Qt::Key_Y)}, "X, Y", "",
                           [](CommandTarget& t, Mods) { t.flipCells(Flip::TopToBottom); }));
    // A held key moves on, one step a repeat, as a held arrow moves the cursor.
    table.push_back(region("move.left", {key(Qt::ALT | Qt::Key_Left)}, "Alt+arrows",
                           "move the selected cells one cell, leaving space, up to the field's\n"
                           "edge; with nothing selected, shift the whole field one cell, what\n"
                           "leaves one edge coming back at the other",
                           moveBy<-1, 0>));
    table.push_back(
        region("move.right", {key(Qt::ALT | Qt::Key_Right)}, "Alt+arrows", "", moveBy<1, 0>));
    table.push_back(
        region("move.up", {key(Qt::ALT | Qt::Key_Up)}, "Alt+arrows", "", moveBy<0, -1>));
    table.push_back(
        region("move.down", {key(Qt::ALT | Qt::Key_Down)}, "Alt+arrows", "", moveBy<0, 1>));

    {
        const auto playKey = [](std::string_view id, QList<QKeySequence> keys,
                                std::string_view shown, std::string_view help,
                                void (*run)(CommandTarget&, Mods)) {
            Command c;
            c.id = id;
            c.keys = std::move(keys);
            c.scope = KeyScope::Play;
            c.run = run;
            c.section = HelpSection::Play;
            c.shownKeys = shown;
            c.help = help;
            return c;
        };
        table.push_back(playKey("play.left", {key(Qt::Key_Left)}, "arrows", "move the player",
                                [](CommandTarget& t, Mods) { t.playMove(Move::Left); }));
        table.push_back(playKey("play.right", {key(Qt::Key_Right)}, "arrows", "",
                                [](CommandTarget& t, Mods) { t.playMove(Move::Right); }));
        table.push_back(playKey("play.up", {key(Qt::Key_Up)}, "arrows", "",
                                [](CommandTarget& t, Mods) { t.playMove(Move::Up); }));
        table.push_back(playKey("play.down", {key(Qt::Key_Down)}, "arrows", "",
                                [](CommandTarget& t, Mods) { t.playMove(Move::Down); }));
        // Z and X are the usual pair, but X flips the field wherever the focus is.
        table.push_back(playKey("play.digLeft", {key(Qt::Key_A)}, "A, S",
                                "dig the bricks below on the left, on the right",
                                [](CommandTarget& t, Mods) { t.playMove(Move::DigLeft); }));
        table.push_back(playKey("play.digRight", {key(Qt::Key_S)}, "A, S", "",
                                [](CommandTarget& t, Mods) { t.playMove(Move::DigRight); }));
        table.push_back(playKey("play.wait", {key(Qt::Key_Space)}, "Space", "wait one move",
                                [](CommandTarget& t, Mods) { t.playMove(Move::Wait); }));
        Command restart = playKey("play.restart", {key(Qt::Key_R)}, "R", "start again",
                                  [](CommandTarget& t, Mods) { t.restartPlay(); });
        restart.repeats = false;
        table.push_back(restart);
        Command way = playKey("play.way", {key(Qt::Key_W)}, "W",
                              "show a way to win from the start, a move each 0.3 s; again, stop it",
                              [](CommandTarget& t, Mods) { t.showWayToWin(); });
        way.repeats = false;
        table.push_back(way);
        table.push_back(
            playKey("play.step", {key(Qt::Key_N)}, "N",
                    "the next move of the way to win; a move by hand goes on from there",
                    [](CommandTarget& t, Mods) { t.stepWayToWin(); }));
        Command end = playKey("play.end", {key(Qt::Key_Escape)}, "Escape", "end play",
                              [](CommandTarget& t, Mods) { t.endPlay(); });
        end.repeats = false;
        table.push_back(end);
    }
    {
        // Qt's text boxes open their menu from the Menu key only; Shift+F10 is the other key
        // users know for it.
        Command menu;
        menu.id = "code.menu";
        menu.keys = {key(Qt::SHIFT | Qt::Key_F10)};
        menu.scope = KeyScope::CodeBox;
        menu.run = [](CommandTarget& t, Mods) { t.showCodeBoxMenu(); };
        menu.section = HelpSection::CodeBox;
        menu.help = "open the box's menu, as the Menu key does";
        table.push_back(menu);
    }
    return table;
}

}  // namespace

std::span<const Command> commandTable() {
    static const std::vector<Command> table = makeTable();
    return table;
}

const Command& commandOf(std::string_view id) {
    for (const Command& command : commandTable()) {
        if (command.id == id) return command;
    }
    throw std::logic_error("no command " + std::string(id));
}

QString shownKeysOf(const Command& command) {
    if (!command.shownKeys.empty()) {
        return QString::fromUtf8(command.shownKeys.data(),
                                 static_cast<qsizetype>(command.shownKeys.size()));
    }
    QStringList keys;
    for (const QKeySequence& k : command.keys) keys.append(k.toString(QKeySequence::PortableText));
    return keys.join(", ");
}

bool commandTakes(const Command& command, QKeyCombination pressed, Qt::KeyboardModifiers* passed) {
    const Qt::KeyboardModifiers held = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers extra = held & command.passedModifiers;
    const QKeySequence base(QKeyCombination(held & ~extra, pressed.key()));
    for (const QKeySequence& k : command.keys) {
        if (k == base) {
            if (passed != nullptr) *passed = extra;
            return true;
        }
    }
    return false;
}

QString helpLines(HelpSection section) {
    QString lines;
    QString lastShown;
    for (const Command& command : commandTable()) {
        if (command.section != section) continue;
        const QString shown = shownKeysOf(command);
        // The entries of one line share their keys as shown; the first says what they do.
        if (shown == lastShown && command.help.empty()) continue;
        lastShown = shown;
        const int column = 2 + std::max<int>(14, static_cast<int>(shown.size())) + 2;
        const QStringList what =
            QString::fromUtf8(command.help.data(), static_cast<qsizetype>(command.help.size()))
                .split('\n');
        lines += "  " + shown.leftJustified(column - 2) + what.front() + "\n";
        for (qsizetype i = 1; i < what.size(); ++i) lines += QString(column, ' ') + what[i] + "\n";
    }
    return lines;
}

}  // namespace trellin
