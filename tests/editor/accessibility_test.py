# SPDX-License-Identifier: MIT
"""What a screen reader hears of the editor, read through the real AT-SPI bus.

Usage (under dbus-run-session): accessibility_test.py path/to/trellin
"""
import signal
import subprocess
import sys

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
    check(corner.get_name() == "0 пробел, column 1, row 20",
          "cell (1, 20) reads %r" % corner.get_name())

    # Named boxes, labelled by their labels.
    for name, label in (("Column", "X="), ("Row", "Y=")):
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

    # Focus events for the cursor, and cell names after laying by keys.
    focused = []
    listener = Atspi.EventListener.new(
        lambda event: focused.append(event.source.get_name())
        if event.detail1 == 1 and event.source.get_role() == Atspi.Role.TABLE_CELL else None)
    listener.register("object:state-changed:focused")
    renamed = []
    names = Atspi.EventListener.new(lambda event: renamed.append(event.source.get_name()))
    names.register("object:property-change:accessible-name")

    subprocess.run(["xdotool", "windowfocus", "--sync", editor.window], check=False)
    wait_for(lambda: frame.get_state_set().contains(Atspi.StateType.ACTIVE),
             "the window active after it got the focus")
    # Focus starts on the palette: Shift+Tab leads to the field, the last stop.
    editor.keys("shift+Tab")
    wait_for(lambda: focused[-1:] == ["0 пробел, column 1, row 1"],
             "the focus event of cell (1, 1): %r" % focused)
    editor.keys("Right", "Right", "Down", "Down", "Down", "Down")
    wait_for(lambda: focused[-1:] == ["0 пробел, column 3, row 5"],
             "the focus event of cell (3, 5): %r" % focused[-3:])
    editor.keys("space")  # bricks, selected at start
    wait_for(lambda: "5 кирпичи, column 3, row 5" in renamed,
             "the name change of cell (3, 5): %r" % renamed)
    check(Atspi.Table.get_accessible_at(table, 4, 2).get_name() == "5 кирпичи, column 3, row 5",
          "cell (3, 5) after Space")
    editor.keys("6", "End", "shift+space")  # concrete in a line to (20, 5)
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 4, 19).get_name() ==
             "6 бетон, column 20, row 5", "a Shift+Space line")
    check(Atspi.Table.get_accessible_at(table, 4, 10).get_name() == "6 бетон, column 11, row 5",
          "cell (11, 5) after the line")
    editor.keys("Delete")
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 4, 19).get_name() ==
             "0 пробел, column 20, row 5", "Delete clears (20, 5)")
    check(Atspi.Table.get_accessible_at(table, 4, 19).get_state_set().contains(
        Atspi.StateType.FOCUSED), "the cursor's cell is not focused")
    check(not Atspi.Table.get_accessible_at(table, 4, 18).get_state_set().contains(
        Atspi.StateType.FOCUSED), "a cell beside the cursor is focused")
    # A change of many cells at once: a fill of the empty field with the player.
    editor.keys("0", "ctrl+Home", "ctrl+space")
    wait_for(lambda: Atspi.Table.get_accessible_at(table, 19, 0).get_name() ==
             "-6 you, column 1, row 20", "the fill read back")
    check(Atspi.Table.get_accessible_at(table, 4, 10).get_name() == "6 бетон, column 11, row 5",
          "a cell outside the fill changed")
    listener.deregister("object:state-changed:focused")
    names.deregister("object:property-change:accessible-name")
    check_selection(table, editor)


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
