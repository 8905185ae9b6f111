# SPDX-License-Identifier: MIT
"""What a screen reader hears of the editor, read through the real AT-SPI bus.

Usage (under dbus-run-session): accessibility_test.py path/to/trellin
"""
import signal
import subprocess
import sys
import warnings

from atspi_session import Atspi, Editor, find, wait_for, walk

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def give_up(*_):
    raise AssertionError("the accessibility bus stopped answering")


def main(program):
    # Ends with the processes stopped before ctest would kill this one and leave them.
    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(90)
    editor = Editor(program)
    try:
        editor.start()
        run(editor)
    finally:
        editor.stop()
    if failures:
        sys.exit(1)
    print("PASS: the field, its cells, its focus, its selection and the named boxes read "
          "through AT-SPI")


def run(editor):
    frame = editor.frame
    table = find(frame, Atspi.Role.TABLE, "Field")
    check(table is not None, "no table named Field")
    if table is None:
        return
    check(Atspi.Table.get_n_rows(table) == 20, "rows: %d" % Atspi.Table.get_n_rows(table))
    check(Atspi.Table.get_n_columns(table) == 20,
          "columns: %d" % Atspi.Table.get_n_columns(table))
    check(table.get_child_count() == 400, "cells: %d" % table.get_child_count())
    corner = Atspi.Table.get_accessible_at(table, 19, 0)
    check(corner.get_role() == Atspi.Role.TABLE_CELL, "cell role %s" % corner.get_role())
    check(corner.get_name() == "0 пробел", "cell (1, 20) reads %r" % corner.get_name())
    # The place is the headers'.
    headers = [(Atspi.Table.get_column_header(table, i).get_name(),
                Atspi.Table.get_row_header(table, i).get_name()) for i in (0, 19)]
    check(headers == [("column 1", "row 1"), ("column 20", "row 20")], "headers %r" % headers)

    # Named boxes, labelled by labels that say what "X=" and "Y=" mean.
    for name, label in (("Column", "Column"), ("Row", "Row")):
        box = find(frame, Atspi.Role.TEXT, name)
        check(box is not None, "no text box named %s" % name)
        if box is not None:
            relation_targets = []
            for relation in box.get_relation_set():
                if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                    relation_targets += [relation.get_target(i).get_name()
                                         for i in range(relation.get_n_targets())]
            check(label in relation_targets, "%s is labelled by %r" % (name, relation_targets))
    check(find(frame, Atspi.Role.TEXT, "Level code") is not None, "no text box named Level code")

    # Nothing hidden of the window's own is in the tree: the text boxes and buttons are the
    # shown ones, and what is not showing is only the client area's scroll bars, which Qt
    # lists while the window is large enough not to need them.
    outside = list(walk(frame, into=lambda node: node.get_role() != Atspi.Role.TABLE))
    check(len(outside) > 20, "only %d objects in the window" % len(outside))
    texts = sorted(node.get_name() for node in outside if node.get_role() == Atspi.Role.TEXT)
    check(texts == ["Column", "Level code", "Row"], "text boxes %r" % texts)
    buttons = sorted(node.get_name() for node in outside
                     if node.get_role() == Atspi.Role.PUSH_BUTTON)
    check(buttons == ["Make level", "Open", "Save", "Save code"], "buttons %r" % buttons)
    for node in outside:
        if node.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        scroll_bar = node.get_role() == Atspi.Role.SCROLL_BAR or (
            node.get_role() == Atspi.Role.FILLER and node.get_child_count() == 1 and
            node.get_child_at_index(0).get_role() == Atspi.Role.SCROLL_BAR)
        check(scroll_bar, "%s %r is in the tree but not showing" %
              (node.get_role_name(), node.get_name()))
    swatches = [node.get_name() for node in outside
                if node.get_size().x == 16 and node.get_size().y == 16]
    check(swatches == ["-2 ящик", "0 пробел", "1 канат", "2 лестница", "5 кирпичи", "6 бетон",
                       "-3 спасение", "-4 дыра", "-5 лох", "-6 you"],
          "the swatches read %r" % swatches)
    # The legend: each palette item and swatch describes itself by its key and English word.
    legend = ["key 1: box", "key 2: space", "key 3: rope", "key 4: ladder", "key 5: bricks",
              "key 6: concrete", "key 7: rescue ladder", "key 8: trap", "key 9: enemy",
              "key 0: player"]
    described = [node.get_description() for node in outside
                 if node.get_size().x == 16 and node.get_size().y == 16]
    check(described == legend, "the swatches describe themselves as %r" % described)
    items = [(node.get_name(), node.get_description()) for node in outside
             if node.get_role() == Atspi.Role.RADIO_BUTTON]
    check(items == list(zip(swatches, legend)), "the palette's items read %r" % items)

    # Focus events for the cursor, cell names after laying by keys, and the sentence each
    # command sends as a notification shown.
    focused = []
    listener = Atspi.EventListener.new(
        lambda event: focused.append(placed(event.source))
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.TABLE_CELL else None)
    listener.register("object:state-changed:focused")
    renamed = []
    names = Atspi.EventListener.new(lambda event: renamed.append(placed(event.source)))
    names.register("object:property-change:accessible-name")
    said = []
    shown = Atspi.EventListener.new(
        lambda event: said.append(event.source.get_name())
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.NOTIFICATION else None)
    shown.register("object:state-changed:showing")

    subprocess.run(["xdotool", "windowfocus", "--sync", editor.window], check=False)
    wait_for(lambda: frame.get_state_set().contains(Atspi.StateType.ACTIVE),
             "the window active after it got the focus")
    # Focus starts on the palette: Shift+Tab leads to the field, the last stop.
    editor.keys("shift+Tab")
    wait_for(lambda: focused[-1:] == ["0 пробел at 1,1"],
             "the focus event of cell (1, 1): %r" % focused)
    editor.keys("Right", "Right", "Down", "Down", "Down", "Down")
    wait_for(lambda: focused[-1:] == ["0 пробел at 3,5"],
             "the focus event of cell (3, 5): %r" % focused[-3:])
    editor.keys("space")  # bricks, selected at start
    wait_for(lambda: "5 кирпичи at 3,5" in renamed,
             "the name change of cell (3, 5): %r" % renamed)
    check(Atspi.Table.get_accessible_at(table, 4, 2).get_name() == "5 кирпичи",
          "cell (3, 5) after Space")
    wait_for(lambda: said[-1:] == ["5 кирпичи laid, column 3, row 5"], "Space said %r" % said)
    # A screen reader asks for the sentence when told it is shown: one key at a time.
    editor.keys("6")
    wait_for(lambda: said[-1:] == ["6 бетон picked"], "6 said %r" % said[-1:])
    editor.keys("End", "shift+space")  # concrete in a line to (20, 5)
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 4, 19).get_name() == "6 бетон",
             "a Shift+Space line")
    check(Atspi.Table.get_accessible_at(table, 4, 10).get_name() == "6 бетон",
          "cell (11, 5) after the line")
    wait_for(lambda: said[-1:] == ["line of 6 бетон, columns 3 to 20, row 5"],
             "the line said %r" % said[-1:])
    editor.keys("Delete")
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 4, 19).get_name() == "0 пробел",
             "Delete clears (20, 5)")
    wait_for(lambda: said[-1:] == ["cleared, column 20, row 5"], "Delete said %r" % said[-1:])
    check(Atspi.Table.get_accessible_at(table, 4, 19).get_state_set().contains(
        Atspi.StateType.FOCUSED), "the cursor's cell is not focused")
    check(not Atspi.Table.get_accessible_at(table, 4, 18).get_state_set().contains(
        Atspi.StateType.FOCUSED), "a cell beside the cursor is focused")
    # A change of many cells at once: a fill of the empty field with the player.
    editor.keys("0", "ctrl+Home", "ctrl+space")
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 19, 0).get_name() == "-6 you",
             "the fill read back")
    check(Atspi.Table.get_accessible_at(table, 4, 10).get_name() == "6 бетон",
          "a cell outside the fill changed")
    wait_for(lambda: said[-1:] == ["fill of -6 you, 383 cells"], "the fill said %r" % said[-1:])
    editor.keys("ctrl+z")
    wait_for(lambda: said[-1:] == ["undo: fill of -6 you, 383 cells"],
             "undo said %r" % said[-1:])
    listener.deregister("object:state-changed:focused")
    names.deregister("object:property-change:accessible-name")
    shown.deregister("object:state-changed:showing")
    check_status_line(frame, said[-1])
    check_selection(table, editor)
    check_code_lines(frame, editor)
    check_heard(frame, table, editor)


def check_status_line(frame, last_said):
    """The status line under the controls reads the level's state and the last sentence."""
    def lines():
        bars = [node for node in walk(frame) if node.get_role() == Atspi.Role.STATUS_BAR and
                node.get_state_set().contains(Atspi.StateType.SHOWING)]
        return [(node.get_name(), node.get_extents(Atspi.CoordType.WINDOW).y)
                for bar in bars for node in walk(bar) if node.get_role() == Atspi.Role.LABEL]
    try:
        wait_for(lambda: [name for name, _ in lines()] ==
                 ["new level, unsaved changes, no level code", last_said], "the status line")
    except AssertionError:
        check(False, "the status line reads %r" % lines())
    # Below the controls, which end 377 pixels down the client area.
    check(all(y >= 377 for _, y in lines()), "the status line's labels at %r" % lines())


def check_code_lines(frame, editor):
    """Make level, then the code box read line by line: each line ends after a comma."""
    box = find(frame, Atspi.Role.TEXT, "Level code")
    editor.keys("ctrl+Home")
    for _ in range(10):  # ladders and bricks by turns along row 1: a run a cell
        editor.keys("2", "space", "Right", "5", "space", "Right")
    editor.keys("shift+Tab", "space")  # Make level
    wait_for(lambda: Atspi.Text.get_character_count(box) > 60,
             "the level code in its box: %r" % Atspi.Text.get_text(box, 0, -1))
    text = Atspi.Text.get_text(box, 0, -1)
    lines, offset = [], 0
    while offset < len(text):
        # What Qt 6.4 answers and Orca 43 asks; the newer GetStringAtOffset Qt lacks.
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            line = Atspi.Text.get_text_at_offset(box, offset, Atspi.TextBoundaryType.LINE_START)
        if not line.content or line.start_offset != offset:
            check(False, "no line at %d: %r" % (offset, line.content))
            break
        lines.append(line.content)
        offset = line.end_offset
    check("".join(lines) == text, "the lines %r are not the text %r" % (lines, text))
    check(len(lines) > 1 and all(line.endswith(",") for line in lines[:-1]),
          "the code box's lines %r" % lines)


# Keys, one step at a time, from Make level: what each must say (None: nothing to wait for),
# and where the cursor must then be with the description its cell reads after its name (its
# place once a move entered another row, else none).
HEARD_STEPS = [
    (["Tab"], None, (20, 1), "row 1, column 20"),
    (["ctrl+End"], None, (20, 20), "row 20, column 20"),
    (["6"], "6 бетон picked", None, None),
    (["space"], "6 бетон laid, column 20, row 20", None, None),
    (["shift+Left"], "2 by 1 selected, columns 19 to 20, row 20", (19, 20), ""),
    (["ctrl+c"], "copied 2 by 1, columns 19 to 20, row 20", None, None),
    (["Escape"], "selection cleared", None, None),
    (["Up"], None, (19, 19), "row 19, column 19"),
    (["ctrl+v"], "pasted 2 by 1, columns 19 to 20, row 19", None, None),
    (["ctrl+z"], "undo: pasted 2 by 1, columns 19 to 20, row 19, 1 cell", None, None),
    (["ctrl+y"], "redo: pasted 2 by 1, columns 19 to 20, row 19, 1 cell", None, None),
    (["Right"], None, (20, 19), ""),
    (["ctrl+v"], "pasted 1 by 1, column 20, row 19, 1 column left out", None, None),
    (["ctrl+Right"], "the field's edge, column 20, row 19", (20, 19), ""),
    (["Right"], "the field's edge, column 20, row 19", (20, 19), ""),
]


def check_heard(frame, table, editor):
    """Where the cursor is, the field's edges, a paste cut off and its undo, X= and Y=."""
    said = []
    shown = Atspi.EventListener.new(
        lambda event: said.append(event.source.get_name())
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.NOTIFICATION else None)
    shown.register("object:state-changed:showing")
    # Make level has the keyboard; the cursor is at (20, 1), where the code's lines left it.
    for keys, sentence, place, description in HEARD_STEPS:
        what = "%s: %r" % (" ".join(keys), sentence)
        before = len(said)
        editor.keys(*keys)
        if sentence is not None:
            try:
                wait_for(lambda: said[before:] == [sentence], what, seconds=10)
            except AssertionError:
                check(False, "%s said %r" % (what, said[before:]))
        if place is None:
            continue
        column, row = place
        cell = Atspi.Table.get_accessible_at(table, row - 1, column - 1)
        try:
            wait_for(lambda: cell.get_state_set().contains(Atspi.StateType.FOCUSED) and
                     cell.get_description() == description, what, seconds=10)
        except AssertionError:
            check(False, "%s: cell (%d, %d) focused %s, described %r" % (
                what, column, row, cell.get_state_set().contains(Atspi.StateType.FOCUSED),
                cell.get_description()))
        # A screen reader reading the row whole reads the cursor's cell alone of it.
        showing = [c + 1 for c in range(20) if Atspi.Table.get_accessible_at(
            table, row - 1, c).get_state_set().contains(Atspi.StateType.SHOWING)]
        check(showing == [column], "%s: row %d shows columns %r" % (what, row, showing))
        other_row = row - 2 if row > 1 else row
        check(Atspi.Table.get_accessible_at(table, other_row, 0).get_state_set().contains(
            Atspi.StateType.SHOWING), "%s: row %d is not showing" % (what, other_row + 1))
    shown.deregister("object:state-changed:showing")

    # X= and Y= say the number they hold after their name.
    editor.keys("Tab", "Tab")
    for name, number in (("Column", "20"), ("Row", "19")):
        box = find(frame, Atspi.Role.TEXT, name)
        check(box is not None and box.get_description() == number,
              "%s describes itself as %r" % (name, box and box.get_description()))
    # Leaving the field, every cell shows again.
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 18, 0).get_state_set().contains(
        Atspi.StateType.SHOWING), "the cursor's row showing once the field lost the keyboard")


def placed(cell):
    """A cell's name and place, "5 кирпичи at 3,5", from its place among the table's cells."""
    index = cell.get_index_in_parent()
    return "%s at %d,%d" % (cell.get_name(), index % 20 + 1, index // 20 + 1)


def selected_cells(table):
    """The (column, row) of each cell whose state set holds SELECTED, from 1."""
    return {(column + 1, row + 1) for row in range(20) for column in range(20)
            if Atspi.Table.get_accessible_at(table, row, column).get_state_set().contains(
                Atspi.StateType.SELECTED)}


def check_selected(table, expected, what):
    """Waits for the cells read as selected to be `expected`; a failure lists them."""
    try:
        wait_for(lambda: selected_cells(table) == expected, what, seconds=10)
    except AssertionError:
        check(False, "%s: selected %r" % (what, sorted(selected_cells(table))))


def check_selection(table, editor):
    # From (1, 1): to (2, 2), then a selection three columns wide and two rows high.
    editor.keys("ctrl+Home", "Right", "Down", "shift+Right", "shift+Right", "shift+Down")
    check_selected(table, {(column, row) for column in (2, 3, 4) for row in (2, 3)},
                   "Shift with arrows selects (2, 2) to (4, 3)")
    check(Atspi.Table.is_selected(table, 2, 3), "the table says (4, 3) is not selected")
    check(not Atspi.Table.is_selected(table, 3, 3), "the table says (4, 4) is selected")
    check(not Atspi.Table.is_selected(table, 1, 0), "the table says (1, 2) is selected")
    editor.keys("Escape")
    check_selected(table, set(), "Escape leaves no cell selected")
    check(not Atspi.Table.is_selected(table, 2, 3), "the table says (4, 3) is still selected")
    # Too many cells change for an event each: the states must still read right.
    editor.keys("ctrl+a")
    check_selected(table, {(column, row) for column in range(1, 21) for row in range(1, 21)},
                   "Ctrl+A selects every cell")
    editor.keys("Escape")
    check_selected(table, set(), "Escape after Ctrl+A leaves no cell selected")


if __name__ == "__main__":
    main(sys.argv[1])
