#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The editor's whole-field steps timed where a user sees them, against the X floor
(editor_x_floor): both programs on one Xvfb, driven through XTest by x_step_probe, each step
timed from its input event to the XDamage event after which the field's pixels on the X server
show its result. In each round the six steps run in order (fill of the empty field with bricks
by Ctrl + press, undo, redo, Ctrl+V of a whole field at (1, 1), X flipping it, and Open of an
empty map through the Open dialog, the dialog opened and the name typed untimed), and for each
step the editor and the floor run in a random order. CPU: every thread of the program, from the
input to when its threads stop running after the step.
Prints per step the median time and CPU of each program with their quartiles, and the median of
the per-round ratios editor / floor with their quartiles and range.
Usage: editor_x_steps.py BUILD_DIR [ROUNDS] [SEED]"""
import os
import random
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
SEED = int(sys.argv[3]) if len(sys.argv) > 3 else 1
SCREEN = (1600, 1000)
CELL = 16
STEPS = ["fill", "undo", "redo", "paste", "flip", "Open"]
# Tiles by code: eight rows of eight bits, the leftmost bit first, a 1 bit white.
TILES = {
    0: (0xFF,) * 8,
    2: (0xBD, 0x81, 0xBD, 0xBD, 0xBD, 0x81, 0xBD, 0xBD),
    5: (0x20, 0x20, 0x20, 0xFF, 0x04, 0x04, 0x04, 0xFF),
    6: (0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF),
}
# Keysyms.
CONTROL, SHIFT = 0xFFE3, 0xFFE1
KEY = {"z": 0x7A, "y": 0x79, "v": 0x76, "x": 0x78, "a": 0x61, "c": 0x63, "d": 0x64,
       "Home": 0xFF50, "Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B}


def fail(why):
    raise SystemExit(f"editor_x_steps: {why}")


def wait_for(test, what, seconds=30):
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.05)


def map_text(code_of):
    return "".join(f"{code_of(x, y) if x <= 20 and y <= 20 else 0}\r\n"
                   for y in range(1, 22) for x in range(1, 22))


def field_rgba(code_of):
    """Expected field pixels: the middle 10 x 10 of each cell's square (the selection's dashes
    and the cell cursor's frame, which only the editor draws, lie outside it, but on the
    cursor's cells), as RGBA with A 0 where not looked at."""
    cursor = {(1, 1), (20, 1), (10, 10), (11, 10)}
    out = bytearray(320 * 320 * 4)
    for py in range(320):
        for px in range(320):
            x, y = px // CELL + 1, py // CELL + 1
            if (x, y) in cursor or not (3 <= px % CELL <= 12 and 3 <= py % CELL <= 12):
                continue
            row = TILES[code_of(x, y)][(py % CELL) // 2]
            v = 255 if (row >> (7 - (px % CELL) // 2)) & 1 else 0
            i = (py * 320 + px) * 4
            out[i:i + 4] = bytes((v, v, v, 255))
    return bytes(out)


def halves(x, _):
    return 6 if x <= 10 else 2


def cpu_ns(pid):
    """CPU of every thread of process `pid`, in nanoseconds."""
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


class Program:
    def __init__(self, name, argv, env, work, title):
        self.name, self.env, self.work = name, env, work
        self.log = open(os.path.join(work, f"{name}.log"), "w")
        self.process = subprocess.Popen(argv, env=env, stderr=self.log, cwd=work)
        wait_for(lambda: self.windows(title), f"no window of {name}")
        self.window = self.windows(title)[0]
        self.probe = subprocess.Popen([os.path.join(BUILD, "bench", "x_step_probe")], env=env,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        # The field starts at client (8, 8) in both.
        self.ask(f"target {self.window} 8 8")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                              text=True).stdout.split()

    def windows(self, name):
        return self.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                            "--name", name)

    def ask(self, line):
        self.probe.stdin.write(line + "\n")
        self.probe.stdin.flush()
        answer = self.probe.stdout.readline().strip()
        if answer.startswith("error") or answer == "timeout":
            shot = os.path.join(self.work, "screen.png")
            subprocess.run(["import", "-window", "root", shot], env=self.env)
            fail(f"{self.name}: {line}: {answer} (the screen: {shot})")
        return answer

    def expect(self, code_of, tag):
        path = os.path.join(self.work, f"{tag}.rgba")
        if not os.path.exists(path):
            with open(path, "wb") as out:
                out.write(field_rgba(code_of))
        self.ask(f"expect {path}")

    def keys(self, *names):
        """Presses and releases `names` together, untimed, as a chord."""
        syms = " ".join(f"{KEY.get(n, n):x}" if not isinstance(n, int) else f"{n:x}"
                        for n in names)
        self.ask(f"hold {syms}")
        self.ask(f"free {' '.join(reversed(syms.split()))}")

    def timed(self, command, held=()):
        """The timed input with `held` keys down: microseconds, and CPU nanoseconds."""
        if held:
            self.ask("hold " + " ".join(f"{k:x}" for k in held))
        before = cpu_ns(self.process.pid)
        answer = self.ask(command)
        cpu = cpu_after(self.process.pid) - before
        if held:
            self.ask("free " + " ".join(f"{k:x}" for k in held))
        return int(answer.split()[1]), cpu

    def stop(self):
        self.probe.stdin.close()
        self.probe.wait()
        self.process.kill()
        self.process.wait()
        self.log.close()


def open_in_editor(editor, path):
    """Open up to its last key: Open, Discard at the question, the name typed in the dialog."""
    editor.ask("move 125 348")  # the Open button
    editor.ask("tap 1")
    main = editor.window

    def question():
        found = [w for w in editor.windows("^trellin$") if w != main]
        return found[0] if found else None
    wait_for(question, "Open asked no question")
    editor.xdotool("windowfocus", "--sync", question())
    editor.xdotool("key", "alt+d")
    wait_for(lambda: editor.windows("^Open"), "no Open dialog")
    dialog = editor.windows("^Open")[0]
    editor.xdotool("windowfocus", "--sync", dialog)
    editor.xdotool("type", "--delay", "5", path)

    # The name box has the name once the dialog's picture holds still.
    def picture():
        return subprocess.run(["import", "-window", dialog, "rgb:-"], env=editor.env,
                              capture_output=True).stdout
    last = [None]

    def still():
        now = picture()
        same = now == last[0]
        last[0] = now
        return same
    wait_for(still, "the Open dialog never held still")


def main():
    random.seed(SEED)
    try:
        xvfb, display = x_server.start(f"{SCREEN[0]}x{SCREEN[1]}x24")
    except RuntimeError as error:
        fail(error)
    work = tempfile.mkdtemp()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               XDG_STATE_HOME=os.path.join(work, "state"))
    paste_map = os.path.join(work, "halves.trq")
    empty_map = os.path.join(work, "empty.trq")
    with open(paste_map, "w", newline="") as out:
        out.write(map_text(halves))
    with open(empty_map, "w", newline="") as out:
        out.write(map_text(lambda x, y: 0))
    programs = []
    try:
        editor = Program("editor", [os.path.join(BUILD, "editor", "trellin"), paste_map], env,
                         work, "^Trellin$")
        programs.append(editor)
        floor = Program("floor", [os.path.join(BUILD, "bench", "editor_x_floor"), paste_map,
                                  empty_map], env, work, "^Trellin X floor$")
        programs.append(floor)
        # Side by side, the floor right of the editor.
        floor.xdotool("windowmove", floor.window, "800", "0")
        editor.xdotool("windowmove", editor.window, "0", "0")
        # The editor's clipboard holds the whole field of halves.trq; then its field is empty.
        editor.ask("focus")
        editor.expect(halves, "halves")
        editor.ask("settle")
        editor.ask("move 160 160")
        editor.keys(SHIFT, "Tab")  # from the palette to the field
        editor.keys(CONTROL, "a")
        editor.keys(CONTROL, "c")
        editor.keys("Escape")
        # A change, so that Open asks: the fill of the concrete half with bricks.
        editor.expect(lambda x, y: 5 if x <= 10 else 2, "filled-half")
        editor.timed("click 1", held=(CONTROL,))
        open_in_editor(editor, empty_map)
        editor.expect(lambda x, y: 0, "empty")
        editor.timed(f"key {KEY['Return']:x}")

        flipped = lambda x, y: halves(21 - x, y)  # noqa: E731
        results = {(p.name, s): [] for p in programs for s in STEPS}
        for _ in range(ROUNDS):
            for step in STEPS:
                order = programs[:]
                random.shuffle(order)
                for p in order:
                    if step == "Open" and p is editor:
                        open_in_editor(editor, empty_map)
                    else:
                        p.ask("focus")
                    if step == "fill":
                        p.ask("move 160 160")
                        p.expect(lambda x, y: 5, "bricks")
                        r = p.timed("click 1", held=(CONTROL,))
                    elif step == "undo":
                        p.expect(lambda x, y: 0, "empty")
                        r = p.timed(f"key {KEY['z']:x}", held=(CONTROL,))
                    elif step == "redo":
                        p.expect(lambda x, y: 5, "bricks")
                        r = p.timed(f"key {KEY['y']:x}", held=(CONTROL,))
                    elif step == "paste":
                        if p is editor:
                            # Open left the keyboard on its button; the field, six stops
                            # back, takes Ctrl+Home to (1, 1).
                            for _ in range(6):
                                p.keys(SHIFT, "Tab")
                            p.keys(CONTROL, "Home")
                        p.expect(halves, "halves")
                        r = p.timed(f"key {KEY['v']:x}", held=(CONTROL,))
                    elif step == "flip":
                        p.expect(flipped, "flipped")
                        r = p.timed(f"key {KEY['x']:x}")
                    else:
                        p.expect(lambda x, y: 0, "empty")
                        r = p.timed(f"key {KEY['Return']:x}")
                    results[p.name, step].append(r)
    except SystemExit:
        print(f"editor_x_steps: its files kept in {work}", file=sys.stderr)
        raise
    else:
        shutil.rmtree(work)
    finally:
        for p in programs:
            p.stop()
        xvfb.kill()
        xvfb.wait()

    def quartiles(values):
        q = statistics.quantiles(values, n=4, method="inclusive")
        return f"{statistics.median(values):.0f} [{q[0]:.0f}-{q[2]:.0f}]"
    load = open("/proc/loadavg").read().split()[:3]
    print(f"{ROUNDS} rounds, seed {SEED}, load {' '.join(load)}; times in µs from the input "
          "event to the damage showing the result; CPU of every thread in µs; median "
          "[quartiles]; ratios: median of the per-round ratios editor / floor [quartiles] "
          "(range)")
    print(f"{'step':<6} {'editor':>16} {'floor':>16} {'editor CPU':>16} {'floor CPU':>16} "
          f"{'ratio':>18} {'CPU ratio':>18}")
    for step in STEPS:
        e, f = results["editor", step], results["floor", step]
        wall = [a[0] / b[0] for a, b in zip(e, f)]
        cpu = [a[1] / b[1] for a, b in zip(e, f) if b[1] > 0]
        qw = statistics.quantiles(wall, n=4, method="inclusive")
        qc = statistics.quantiles(cpu, n=4, method="inclusive") if len(cpu) > 1 else [0, 0, 0]
        print(f"{step:<6} {quartiles([t for t, _ in e]):>16} {quartiles([t for t, _ in f]):>16} "
              f"{quartiles([c / 1e3 for _, c in e]):>16} {quartiles([c / 1e3 for _, c in f]):>16} "
              f"{statistics.median(wall):.2f} [{qw[0]:.2f}-{qw[2]:.2f}] "
              f"({min(wall):.2f}-{max(wall):.2f}) "
              f"{statistics.median(cpu) if cpu else 0:.2f} [{qc[0]:.2f}-{qc[2]:.2f}]")


main()
