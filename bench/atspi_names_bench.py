# SPDX-License-Identifier: MIT
"""How long a screen-reader client takes to read the names of all 400 field cells.

Reads them cell by cell through the AT-SPI Table interface, as a screen reader reviewing the
field would, from a client in this process against the real editor under Xvfb, after laying
every material on the field. Each round clears the client's cache first, so every name is
asked of the editor. Prints each round and the median.
Usage (under dbus-run-session): atspi_names_bench.py path/to/trellin [rounds]
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "editor"))
from atspi_session import Atspi, Editor, find, wait_for  # noqa: E402


def read_names(table):
    return [Atspi.Table.get_accessible_at(table, row, column).get_name()
            for row in range(20) for column in range(20)]


def main(program, rounds):
    editor = Editor(program).start()
    try:
        table = find(editor.frame, Atspi.Role.TABLE, "Field")
        # Every material on the field: a row each, by keys through the real X server.
        subprocess.run(["xdotool", "windowfocus", "--sync", editor.window], check=False)
        editor.keys("shift+Tab")
        for digit in "1234567890":
            editor.keys(digit, "End", "shift+space", "Down", "Home")
        wait_for(lambda: Atspi.Table.get_accessible_at(table, 9, 19).get_name().startswith(
            "-6 you"), "the tenth row laid")
        times = []
        for _ in range(rounds):
            table.clear_cache()
            start = time.perf_counter()
            names = read_names(table)
            times.append(time.perf_counter() - start)
            if len(set(names)) != 400:
                sys.exit("names are not all different")
        print("rounds (s): " + " ".join("%.3f" % t for t in times))
        print("median: %.3f s for 400 names (%.2f ms a name)" %
              (statistics.median(times), statistics.median(times) / 400 * 1000))
    finally:
        editor.stop()


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 9)
