#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays a small level in the real editor in an X server of its own, by real keys: F5, then
moves, a dig and a box taken, each compared pixel for pixel on the screen with the map's tiles
and the play drawn over them as the field draws it; then Escape, after which the field is the
map's tiles again, pixel for pixel, and the map file is as it was.
Usage: play_end_to_end.py path/to/trellin"""
import os
import subprocess
import sys
import tempfile
import time

import x_server

TRELLIN = sys.argv[1]
SCREEN = (1024, 768)
CELL = 16
FIELD = 20 * CELL

# Tiles by code: eight rows of eight bits, the leftmost bit first, a 1 bit white; each tile
# pixel is a 2 x 2 block. Space and any cell not listed are white.
TILES = {
    -6: (0x18, 0x18, 0x81, 0xC3, 0xC3, 0x81, 0x18, 0x18),
    -3: (0xA5, 0x99, 0xBD, 0xBD, 0xA5, 0x99, 0xBD, 0xBD),
    -2: (0xFF, 0xFF, 0xFF, 0x81, 0xBD, 0xBD, 0x81, 0xFF),
    2: (0xBD, 0x81, 0xBD, 0xBD, 0xBD, 0x81, 0xBD, 0xBD),
    5: (0x20, 0x20, 0x20, 0xFF, 0x04, 0x04, 0x04, 0xFF),
}
# Rescue ladder at (5, 1) and (5, 2); the player at (3, 3) on bricks, a ladder at (5, 3) and
# a box at (6, 3).
LEVEL = {(5, 1): -3, (5, 2): -3, (3, 3): -6, (5, 3): 2, (6, 3): -2}
LEVEL.update({(x, 4): 5 for x in range(1, 9)})

# The play's colours, as the field draws them over its picture.
EDGE = (0x20, 0x20, 0x20)
PLAYER = (0xFF, 0xA0, 0x00)
TAKEN = (0x20, 0xC0, 0x20)
LADDER = (0x00, 0xA0, 0xE0)
HOLE = (0xFF, 0x00, 0xC0)


def wait_for(test, what, seconds=30):
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            raise SystemExit(f"FAIL: {what}")
        time.sleep(0.1)


def map_text():
    """The map file: columns 1 to 21 of rows 1 to 21, one value a line, CR LF."""
    return "".join(f"{LEVEL.get((x, y), 0)}\r\n" for y in range(1, 22) for x in range(1, 22))


def tiles_picture():
    """The field as the map's tiles draw it: {(px, py): (r, g, b)} for its 320 x 320 pixels."""
    picture = {}
    for py in range(FIELD):
        for px in range(FIELD):
            code = LEVEL.get((px // CELL + 1, py // CELL + 1), 0)
            white = True
            if code in TILES:
                row = TILES[code][(py % CELL) // 2]
                white = (row >> (7 - (px % CELL) // 2)) & 1 == 1
            picture[px, py] = (255, 255, 255) if white else (0, 0, 0)
    return picture


def fill(expected, cell, left, top, width, height, colour):
    x0, y0 = (cell[0] - 1) * CELL, (cell[1] - 1) * CELL
    for py in range(y0 + top, y0 + top + height):
        for px in range(x0 + left, x0 + left + width):
            expected[px, py] = colour


def with_play(picture, player, taken=(), holes=(), ladders=()):
    """The picture with the play drawn over it: rescue ladders out as two rails, holes (whose
    hatching is looked at on its own), boxes taken and the player last. Returns the expected
    pixels and the cells of the holes."""
    expected = dict(picture)
    for cell in ladders:
        fill(expected, cell, 3, 0, 2, CELL, LADDER)
        fill(expected, cell, CELL - 5, 0, 2, CELL, LADDER)
    for cell in taken:
        fill(expected, cell, 4, 4, 8, 8, EDGE)
        fill(expected, cell, 5, 5, 6, 6, TAKEN)
    fill(expected, player, 2, 2, 12, 12, EDGE)
    fill(expected, player, 4, 4, 8, 8, PLAYER)
    return expected, set(holes)


def differences(shown, expected, picture, holes):
    """Pixels of `shown` that are not as expected. In a hole's square each pixel is the
    picture's or the hatching's, and the hatching shows."""
    wrong = []
    hatched = {cell: 0 for cell in holes}
    for (px, py), want in expected.items():
        cell = (px // CELL + 1, py // CELL + 1)
        got = shown[px, py]
        if cell in holes:
            if got == HOLE:
                hatched[cell] += 1
            elif got != picture[px, py]:
                wrong.append((px, py, got, f"{picture[px, py]} or {HOLE}"))
        elif got != want:
            wrong.append((px, py, got, want))
    for cell, count in hatched.items():
        if count < CELL:
            wrong.append((*cell, f"{count} hatched pixels", "a hole's hatching"))
    return wrong


def main():
    try:
        xvfb, display = x_server.start(f"{SCREEN[0]}x{SCREEN[1]}x24")
    except RuntimeError as error:
        raise SystemExit(f"FAIL: {error}")
    work = tempfile.TemporaryDirectory()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_STATE_HOME=os.path.join(work.name, "state"))
    level = os.path.join(work.name, "room.trq")
    with open(level, "w", newline="") as out:
        out.write(map_text())
    with open(level, "rb") as saved:
        level_bytes = saved.read()
    log = open(os.path.join(work.name, "trellin.log"), "w")
    app = subprocess.Popen([TRELLIN, level], env=env, stderr=log)

    def xdotool(*args):
        return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                              text=True).stdout.split()

    def windows(name):
        return xdotool("search", "--all", "--onlyvisible", "--pid", str(app.pid), "--name", name)

    def focused(window):
        return xdotool("getwindowfocus") == [window]

    def give_focus(window):
        if not focused(window):
            xdotool("windowfocus", window)
            wait_for(lambda: focused(window), f"window {window} has no focus")

    try:
        wait_for(lambda: windows("^Trellin$"), "no Trellin window")
        window = windows("^Trellin$")[0]
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell",
                                                            window))
        # The field starts at client (8, 8).
        field_x, field_y = int(geometry["X"]) + 8, int(geometry["Y"]) + 8
        # The pointer away from every window, so that nothing under it changes the pixels.
        xdotool("mousemove", "--sync", str(SCREEN[0] - 1), str(SCREEN[1] - 1))

        def shown_field():
            pixels = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                                    env=env, check=True, capture_output=True).stdout
            if len(pixels) != SCREEN[0] * SCREEN[1] * 3:
                raise SystemExit(f"FAIL: a screenshot of {len(pixels)} bytes")
            field = {}
            for py in range(FIELD):
                start = ((field_y + py) * SCREEN[0] + field_x) * 3
                row = pixels[start:start + FIELD * 3]
                for px in range(FIELD):
                    field[px, py] = tuple(row[px * 3:px * 3 + 3])
            return field

        picture = tiles_picture()
        last = []

        def shows(expected, holes=frozenset()):
            nonlocal last
            last = differences(shown_field(), expected, picture, holes)
            return not last

        def expect(what, expected, holes=frozenset()):
            # Each look takes a screenshot: fewer, slower looks, for 60 s at most.
            end = time.monotonic() + 60
            while not shows(expected, holes):
                if time.monotonic() > end:
                    raise SystemExit(f"FAIL: {what}: {len(last)} pixels differ, the first "
                                     f"(x, y, shown, expected): {last[:5]}")
                time.sleep(0.3)
            print(f"PASS: {what}")

        expect("the map's field before play", picture)
        give_focus(window)
        xdotool("key", "F5")
        wait_for(lambda: windows("^Play$"), "F5 opened no Play window")
        play = windows("^Play$")[0]
        # The Play window beside the editor's leaves the field to be seen.
        placed = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", play))
        px, py = int(placed["X"]), int(placed["Y"])
        pw, ph = int(placed["WIDTH"]), int(placed["HEIGHT"])
        if px < field_x + FIELD and px + pw > field_x and py < field_y + FIELD and \
                py + ph > field_y:
            raise SystemExit(f"FAIL: the Play window at {px},{py} {pw}x{ph} covers the field")
        # The play's keys go to the Play window, which takes the keyboard.
        wait_for(lambda: focused(play), "the Play window has no keyboard")
        expect("F5: the player drawn over the picture at (3, 3)", *with_play(picture, (3, 3)))

        ladders = ((5, 1), (5, 2))
        steps = [
            ("Right", "moved to (4, 3)", dict(player=(4, 3))),
            ("a", "dug (3, 4)", dict(player=(4, 3), holes=[(3, 4)])),
            ("Right", "onto the ladder at (5, 3)", dict(player=(5, 3), holes=[(3, 4)])),
            ("Right", "took the box at (6, 3): the rescue ladders are out",
             dict(player=(6, 3), taken=[(6, 3)], holes=[(3, 4)], ladders=ladders)),
        ]
        for key, what, play_state in steps:
            xdotool("key", key)
            expect(f"{key}: {what}", *with_play(picture, **play_state))

        xdotool("key", "Escape")
        wait_for(lambda: not windows("^Play$"), "Escape left the Play window open")
        expect("Escape: the field is as before play, pixel for pixel", picture)
        with open(level, "rb") as saved:
            if saved.read() != level_bytes:
                raise SystemExit("FAIL: the map file changed")
        if app.poll() is not None:
            raise SystemExit(f"FAIL: trellin ended with {app.returncode}")
        print("PASS: the map file is as it was")
    finally:
        app.kill()
        app.wait()
        log.close()
        xvfb.kill()
        xvfb.wait()
        work.cleanup()


main()
