#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Presses the real editor's field with the real pointer at scale factors above 1, on a
1600 x 1000 screen: a press lays into the cell whose pixels are under the pointer, to the
last device pixel of a cell and of the field, and the window fits on the screen.
Usage: scale_pointer.py path/to/trellin"""
import math
import os
import subprocess
import sys
import tempfile
import time

import x_server

TRELLIN = sys.argv[1]
SCREEN = (1600, 1000)
failures = []


def wait_for(test, what):
    for _ in range(300):
        if test():
            return
        time.sleep(0.1)
    raise SystemExit(f"FAIL: {what}")


def screenshot(env):
    """The screen as 8-bit RGB pixels, row by row: read once, looked at many times."""
    pixels = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env,
                            check=True, capture_output=True).stdout
    if len(pixels) != SCREEN[0] * SCREEN[1] * 3:
        raise SystemExit(f"FAIL: a screenshot of {len(pixels)} bytes")
    return pixels


def pixel_is_black(shot, x, y):
    return shot[(y * SCREEN[0] + x) * 3] / 255 < 0.5


def check(scale, display):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
    with tempfile.TemporaryDirectory() as state:
        env["XDG_STATE_HOME"] = state
        app = subprocess.Popen([TRELLIN], env=env, stderr=subprocess.DEVNULL)
        try:
            find = lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", "^Trellin$"],
                env=env, capture_output=True, text=True).stdout.split()
            wait_for(find, "no window")
            window = find()[0]
            geometry = dict(line.split("=") for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", window],
                env=env, capture_output=True, text=True).stdout.split())
            left, top = int(geometry["X"]), int(geometry["Y"])
            width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
            if left < 0 or top < 0 or left + width > SCREEN[0] or top + height > SCREEN[1]:
                failures.append(f"scale {scale}: window at {left},{top} {width}x{height} "
                                f"runs off the {SCREEN[0]}x{SCREEN[1]} screen")
            # The pointer enters the window away from the field first.
            subprocess.run(["xdotool", "mousemove", "--sync", str(left + width - 5),
                            str(top + height - 5)], env=env, check=True)
            time.sleep(0.5)

            def device(logical):  # the first device pixel of a client logical coordinate
                return math.ceil(logical * scale)

            # (device x, device y) in the client area -> the cell that must take the press,
            # and whether the palette's "5 кирпичи" is clicked just before it, as users do.
            last_of_cell1 = device(8 + 16) - 1
            last_of_field = device(8 + 320) - 1
            presses = [
                ((last_of_cell1, device(8 + 8)), (1, 1), False),
                ((device(8 + 16), device(8 + 2 * 16 + 8)), (2, 3), False),
                ((last_of_field, device(8 + 4 * 16 + 8)), (20, 5), False),
                ((device(8 + 6 * 16 + 8), last_of_field), (7, 20), False),
                ((last_of_cell1, device(8 + 10 * 16 + 8)), (1, 11), True),
            ]
            # The radio button of palette item 4: the group at (336, 8), items 27 high from
            # 18 inside it.
            bricks = (device(336 + 8 + 8), device(8 + 18 + 27 * 4 + 13))
            for (x, y), _, palette_first in presses:
                if palette_first:
                    subprocess.run(["xdotool", "mousemove", "--sync", str(left + bricks[0]),
                                    str(top + bricks[1]), "click", "1"], env=env, check=True)
                subprocess.run(["xdotool", "mousemove", "--sync", str(left + x), str(top + y),
                                "click", "1"], env=env, check=True)
                time.sleep(0.15)
            laid = {cell for _, cell, _ in presses}

            # Bricks, selected at start, have a black tile pixel (4, 0), which a blank cell
            # shows white: the middle of field pixel (9, 1) of the cell.
            def shows_laid(shot, column, row):
                px = left + math.floor((8 + (column - 1) * 16 + 9) * scale)
                py = top + math.floor((8 + (row - 1) * 16 + 1) * scale)
                return pixel_is_black(shot, px, py)

            # The screen is taken again until the cells pressed show laid (the editor paints
            # when it gets to it), for 30 s at most; then every cell is checked on it.
            end = time.monotonic() + 30
            while True:
                shot = screenshot(env)
                if all(shows_laid(shot, *cell) for cell in laid) or time.monotonic() > end:
                    break
                time.sleep(0.2)
            for column in range(1, 21):
                for row in (1, 3, 5, 11, 20):
                    if shows_laid(shot, column, row) != ((column, row) in laid):
                        failures.append(f"scale {scale}: cell {column},{row} is "
                                        f"{'laid' if (column, row) not in laid else 'not laid'}")
        finally:
            app.kill()
            app.wait()


def main():
    try:
        xvfb, display = x_server.start(f"{SCREEN[0]}x{SCREEN[1]}x24")
    except RuntimeError as error:
        raise SystemExit(f"FAIL: {error}")
    try:
        for scale in (1.5, 2):
            check(scale, display)
    finally:
        xvfb.kill()
        xvfb.wait()
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print("PASS: presses at scale factors 1.5 and 2 land in the cells under the pointer, "
          "and the window fits the screen")


main()
