#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Trellin beside Tiled, Debian's general map editor, on one Xvfb (white root, no window
manager), with the same 20 x 20 map: all bricks but the player at (1, 1), drawn with the
same tiles (a tileset made of Trellin's tiles for Tiled).
- First frame with the map: from the start of the program to the first frame in which a black
  pixel of the bricks in the map's middle is on the screen (editor_startup_probe --black-at),
  with the peak resident memory and CPU (all threads) of the run: ROUNDS runs each, their
  order alternating.
- Whole-field fill and its undo, from the input event to the damage after which the map's
  pixels show the result (x_step_probe), with the CPU of every thread from the input until
  they have stopped running: a fill of the bricks with space by Ctrl + press in
  Trellin and by the bucket fill tool's press in Tiled, then Ctrl+Z; both programs started
  once, the steps of each round in an alternating order. Tiled computes its fill's preview
  when the pointer arrives, before the press (untimed here), and draws the map at its
  default zoom, 400 x 400 pixels, where Trellin draws 320 x 320.
Installs Debian's tiled with apt-get when it is missing.
Usage: tiled_peer.py BUILD_DIR [ROUNDS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "editor"))
import x_server  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 11
SCREEN = (1600, 1000)
# Trellin's tiles in palette order (box, space, rope, ladder, bricks, concrete, rescue, hole,
# enemy, player): eight rows of eight bits, the leftmost bit first, a 1 bit white.
TILES = [(0xFF, 0xFF, 0xFF, 0x81, 0xBD, 0xBD, 0x81, 0xFF), (0xFF,) * 8,
         (0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
         (0xBD, 0x81, 0xBD, 0xBD, 0xBD, 0x81, 0xBD, 0xBD),
         (0x20, 0x20, 0x20, 0xFF, 0x04, 0x04, 0x04, 0xFF), (0, 0, 0, 0, 0, 0, 0, 0xFF),
         (0xA5, 0x99, 0xBD, 0xBD, 0xA5, 0x99, 0xBD, 0xBD),
         (0xDF, 0xDF, 0xDF, 0x00, 0xFB, 0xFB, 0xFB, 0x00),
         (0xA5, 0xAD, 0xC3, 0xEF, 0xEF, 0xE7, 0xEB, 0xEB),
         (0x18, 0x18, 0x81, 0xC3, 0xC3, 0x81, 0x18, 0x18)]
CONTROL = 0xFFE3


def fail(why):
    raise SystemExit(f"tiled_peer: {why}")


def wait_for(test, what, seconds=60):
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.1)


def ensure_tiled():
    if shutil.which("tiled"):
        return
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "install", "-y", "-q", "--no-install-recommends", "tiled"],
                   env=env, check=True)


def make_maps(work):
    """The map for both: Trellin's map file and Tiled's TMX with its tileset image."""
    def code(x, y):
        if x > 20 or y > 20 or (x, y) == (20, 20):
            return 0
        return -6 if (x, y) == (1, 1) else 5
    with open(os.path.join(work, "map.trq"), "w", newline="") as out:
        out.write("".join(f"{code(x, y)}\r\n" for y in range(1, 22) for x in range(1, 22)))
    pixels = bytearray()
    for y in range(16):
        for tile in TILES:
            for x in range(16):
                pixels.append(255 if (tile[y // 2] >> (7 - x // 2)) & 1 else 0)
    with open(os.path.join(work, "tiles.pgm"), "wb") as out:
        out.write(b"P5 160 16 255\n" + bytes(pixels))
    subprocess.run(["convert", os.path.join(work, "tiles.pgm"), os.path.join(work, "tiles.png")],
                   check=True)
    rows = [[10 if (x, y) == (1, 1) else 2 if (x, y) == (20, 20) else 5 for x in range(1, 21)]
            for y in range(1, 21)]
    data = ",\n".join(",".join(map(str, r)) for r in rows)
    with open(os.path.join(work, "map.tmx"), "w") as out:
        out.write(f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" orientation="orthogonal" renderorder="right-down" width="20" height="20"
     tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" tilecount="10" columns="10">
  <image source="tiles.png" width="160" height="16"/>
 </tileset>
 <layer id="1" name="field" width="20" height="20">
  <data encoding="csv">
{data}
</data>
 </layer>
</map>
""")


def screen(env):
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=env,
                          check=True, capture_output=True).stdout


def black(shot, x, y):
    i = (y * SCREEN[0] + x) * 3
    return shot[i:i + 3] == b"\0\0\0"


def map_box(shot, left, right):
    """The map's square on the screen between columns left and right: the rows and columns
    where most pixels are black, as the bricks make them. Square: the bricks' last pixel rows
    are white."""
    rows = [y for y in range(SCREEN[1])
            if sum(black(shot, x, y) for x in range(left, right, 4)) > 40]
    if not rows:
        return None
    top, bottom = rows[0], rows[-1]
    middle = (top + bottom) // 2
    cols = [x for x in range(left, right) if any(black(shot, x, y) for y in
                                                 range(middle - 8, middle + 8))]
    del bottom
    # The first run of such columns; a whole number of cells of 16 pixels or more.
    end = cols[0]
    while end + 1 in cols:
        end += 1
    side = 20 * round((end - cols[0] + 1) / 20)
    return cols[0], top, side, side


class Program:
    def __init__(self, name, argv, env, work):
        self.name, self.env, self.work = name, env, work
        self.log = open(os.path.join(work, f"{name}.log"), "w")
        self.process = subprocess.Popen(argv, env=env, stdout=self.log, stderr=self.log,
                                        cwd=work)
        self.probe = None

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True).stdout.split()

    def watch(self, box):
        self.box = box
        self.probe = subprocess.Popen([os.path.join(BUILD, "bench", "x_step_probe")],
                                      env=self.env, stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True)
        # Pixels and damage of the root, which holds every window: Tiled's map is drawn in
        # a window of its own inside its main one. The pointer moves through the probe too:
        # xdotool's --sync waits for ever when the pointer is already there.
        root_id = int(subprocess.run(["xwininfo", "-root"], env=self.env, capture_output=True,
                                     text=True).stdout.split("Window id: ")[1].split()[0], 16)
        self.ask(f"target {root_id} {box[0]} {box[1]} {box[2]} {box[3]}")

    def ask(self, line):
        self.probe.stdin.write(line + "\n")
        self.probe.stdin.flush()
        answer = self.probe.stdout.readline().strip()
        if answer.startswith("error") or answer == "timeout":
            shot = os.path.join(self.work, "screen.png")
            subprocess.run(["import", "-window", "root", shot], env=self.env)
            fail(f"{self.name}: {line}: {answer} (the screen: {shot})")
        return answer

    def stop(self):
        if self.probe:
            self.probe.stdin.close()
            self.probe.wait()
        self.process.kill()
        self.process.wait()
        self.log.close()


def masked(rgba, box, cells):
    """`rgba` with the squares of map cells `cells` (column, row from 1) left out, and the
    edges of every square (Tiled's grid lines, Trellin's selection)."""
    out = bytearray(rgba)
    width, side = box[2], box[2] // 20
    for y in range(box[3]):
        for x in range(width):
            cell = (x // side + 1, y // side + 1)
            inner = 5 <= x % side < side - 5 and 5 <= y % side < side - 5
            if cell in cells or not inner:
                out[(y * width + x) * 4 + 3] = 0
    return bytes(out)


def white_but(box, cells):
    return masked(b"\xff\xff\xff\xff" * (box[2] * box[3]), box, cells)


def cpu_ns(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def cpu_after(pid):
    """The CPU once the threads have stopped running for 50 ms (at most 2 s later)."""
    last, end = cpu_ns(pid), time.monotonic() + 2
    while time.monotonic() < end:
        time.sleep(0.05)
        now = cpu_ns(pid)
        if now == last:
            break
        last = now
    return last


def main():
    ensure_tiled()
    work = tempfile.mkdtemp()
    make_maps(work)
    try:
        xvfb, display = x_server.start(f"{SCREEN[0]}x{SCREEN[1]}x24", options=("-wr",))
    except RuntimeError as error:
        fail(error)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", HOME=os.path.join(work, "home"),
               XDG_CONFIG_HOME=os.path.join(work, "home", "config"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    os.makedirs(env["XDG_CONFIG_HOME"], exist_ok=True)
    trellin = [os.path.join(BUILD, "editor", "trellin"), "map.trq"]
    tiled = ["tiled", "map.tmx"]
    programs = []
    try:
        # Where each draws the map, from one untimed start of each on its own.
        boxes = {}
        for name, argv in (("trellin", trellin), ("tiled", tiled)):
            p = Program(name, argv, env, work)
            found = []
            wait_for(lambda: found.append(map_box(screen(env), 0, SCREEN[0])) or found[-1],
                     f"{name} showed no map")
            boxes[name] = found[-1]
            p.stop()
        print(f"map on the screen (x, y, width, height): {boxes}")

        # First frame with the map, peak memory and CPU of the start.
        probe = os.path.join(BUILD, "bench", "editor_startup_probe")
        starts = {"trellin": [], "tiled": []}
        for round_ in range(ROUNDS):
            order = [("trellin", trellin), ("tiled", tiled)]
            if round_ % 2:
                order.reverse()
            for name, argv in order:
                x, y, w, h = boxes[name]
                # A black pixel of a brick in the map's middle: cell (10, 11), row 5 of its
                # tile, at one tile pixel in from the left.
                side = w // 20
                px = x + 9 * side + side // 8 + side // 16
                py = y + 10 * side + (5 * side) // 8 + side // 16
                out = subprocess.run([probe, "--black-at", str(px), str(py), *argv], env=env,
                                     cwd=work, capture_output=True, text=True)
                if out.returncode != 0:
                    fail(f"{name}: {out.stderr.strip()}")
                starts[name].append([float(v) for v in out.stdout.split()[:3]])

        # Fill and undo, both programs running.
        t = Program("trellin", trellin, env, work)
        programs.append(t)
        wait_for(lambda: map_box(screen(env), 0, SCREEN[0]), "trellin showed no map")
        tl = Program("tiled", tiled, env, work)
        programs.append(tl)
        # Tiled's window over the right part of the screen, Trellin's left of it.
        wait_for(lambda: tl.xdotool("search", "--onlyvisible", "--pid", str(tl.process.pid),
                                    "--name", "Tiled"), "no Tiled window")
        tiled_window = tl.xdotool("search", "--onlyvisible", "--pid", str(tl.process.pid),
                                  "--name", "Tiled")[0]
        tl.xdotool("windowmove", tiled_window, "650", "0")
        wait_for(lambda: map_box(screen(env), 650, SCREEN[0]), "tiled moved showed no map")
        tbox = map_box(screen(env), 0, 640)
        lbox = map_box(screen(env), 650, SCREEN[0])
        print(f"map on the screen, both running: Trellin {tbox}, Tiled {lbox}")
        t.watch(tbox)
        tl.watch(lbox)
        trellin_window = t.xdotool("search", "--onlyvisible", "--pid", str(t.process.pid),
                                   "--name", "^Trellin$")[0]
        tx, ty = tbox[0] - 8, tbox[1] - 8  # the editor's client area
        # Trellin: space picked in the palette (item 1). Tiled: space taken from the map's
        # cell (20, 20) by the stamp brush's right press (B), then the bucket fill tool (F),
        # which lays the same stamp.
        t.xdotool("mousemove", "--sync", str(tx + 364), str(ty + 66), "click", "1")
        tl.xdotool("windowfocus", "--sync", tiled_window)
        tl.xdotool("key", "b")
        side = lbox[2] // 20
        tl.xdotool("mousemove", "--sync", str(lbox[0] + 19 * side + side // 2),
                   str(lbox[1] + 19 * side + side // 2), "click", "3")
        tl.xdotool("key", "f")
        away = (SCREEN[0] - 1, SCREEN[1] - 1)

        def held_still(p):
            last = [None]

            def same():
                p.ask(f"capture {os.path.join(work, 'still.rgba')}")
                with open(os.path.join(work, "still.rgba"), "rb") as f:
                    now = f.read()
                was, last[0] = last[0], now
                return now == was
            wait_for(same, f"{p.name}'s map never held still")

        results = {("trellin", "fill"): [], ("trellin", "undo"): [], ("tiled", "fill"): [],
                   ("tiled", "undo"): []}
        for round_ in range(ROUNDS):
            order = [(t, trellin_window, tbox), (tl, tiled_window, lbox)]
            if round_ % 2:
                order.reverse()
            for p, window, box in order:
                middle = (box[0] + box[2] // 2 - 2, box[1] + box[3] // 2 - 2)
                # The cell under the pointer (Tiled's highlight, Trellin's cursor) and the
                # player's are not looked at.
                under = [(1, 1), (10, 10)]
                p.xdotool("windowfocus", "--sync", window)
                p.ask("move %d %d" % away)
                held_still(p)
                before = os.path.join(work, f"{p.name}-before.rgba")
                p.ask(f"capture {before}")
                with open(before, "rb") as f:
                    bricks = masked(f.read(), box, under)
                with open(before, "wb") as f:
                    f.write(bricks)
                fill = os.path.join(work, f"{p.name}-filled.rgba")
                with open(fill, "wb") as f:
                    f.write(white_but(box, under))
                # Tiled's preview of the fill, made as the pointer arrives in a cell, is drawn
                # untimed; it is made again only when the pointer enters another cell, so the
                # pointer rests in the cell before first.
                side = box[2] // 20
                p.ask(f"move {middle[0] - side} {middle[1] - side}")
                held_still(p)
                p.ask("move %d %d" % middle)
                held_still(p)
                p.ask(f"expect {fill}")
                if p is t:
                    p.ask(f"hold {CONTROL:x}")
                cpu = cpu_ns(p.process.pid)
                answer = p.ask("click 1")
                results[p.name, "fill"].append((int(answer.split()[1]),
                                                cpu_after(p.process.pid) - cpu))
                if p is t:
                    p.ask(f"free {CONTROL:x}")
                p.ask("move %d %d" % away)
                held_still(p)
                p.ask(f"expect {before}")
                p.ask(f"hold {CONTROL:x}")
                cpu = cpu_ns(p.process.pid)
                answer = p.ask("key 7a")
                results[p.name, "undo"].append((int(answer.split()[1]),
                                                cpu_after(p.process.pid) - cpu))
                p.ask(f"free {CONTROL:x}")
    except SystemExit:
        print(f"tiled_peer: its files kept in {work}", file=sys.stderr)
        raise
    else:
        shutil.rmtree(work)
    finally:
        for p in programs:
            p.stop()
        xvfb.kill()
        xvfb.wait()

    def med(values):
        q = statistics.quantiles(values, n=4, method="inclusive")
        return statistics.median(values), q[0], q[2]

    def ratio_line(label, a, b, unit):
        ra = [x / y for x, y in zip(a, b)]
        m, lo, hi = med(ra)
        ma, mb = statistics.median(a), statistics.median(b)
        print(f"{label:<28} Trellin {ma:10.1f} {unit}  Tiled {mb:10.1f} {unit}  "
              f"ratio {m:.2f} [{lo:.2f}-{hi:.2f}] ({min(ra):.2f}-{max(ra):.2f})")

    load = " ".join(open("/proc/loadavg").read().split()[:3])
    print(f"{ROUNDS} rounds, load {load}; medians; ratio Trellin / Tiled: median of the "
          "per-round ratios [quartiles] (range)")
    for i, (label, unit) in enumerate((("first frame with the map", "ms"),
                                       ("peak resident memory", "KiB"),
                                       ("CPU of the start", "ms"))):
        ratio_line(label, [r[i] for r in starts["trellin"]], [r[i] for r in starts["tiled"]],
                   unit)
    for step in ("fill", "undo"):
        ratio_line(f"{step}, input to pixels", [r[0] / 1e3 for r in results["trellin", step]],
                   [r[0] / 1e3 for r in results["tiled", step]], "ms")
        ratio_line(f"{step}, CPU of the step", [r[1] / 1e6 for r in results["trellin", step]],
                   [r[1] / 1e6 for r in results["tiled", step]], "ms")


main()
