#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Recovery copies with the real editor in its own X server, driven by real pointer and
keyboard input, and ended by SIGKILL at random moments.

Every editor started here gets a state folder (XDG_STATE_HOME) of its scenario's own. The
field on the screen is compared pixel for pixel with trellin-convert's picture of the copy's
map, and the map saved after Restore byte for byte with the copy's map text.

Usage: recovery_end_to_end.py path/to/trellin path/to/trellin-convert [kill-runs]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zlib

import x_server

TRELLIN, CONVERT = sys.argv[1], sys.argv[2]
KILL_RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 20
WORK = tempfile.mkdtemp(prefix="trellin-recovery-")
CODES = [-2, 0, 1, 2, 5, 6, -3, -4, -5, -6]  # palette positions 0 to 9
EMPTY = tuple([0] * 441)
BLANK = []  # the field of a new editor, before anything is drawn: the window's background
processes = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(predicate, seconds=30.0, step=0.1):
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            return value
        time.sleep(step)


def xdo(*args):
    # A search that finds nothing ends with 1 and says nothing; anything said is xdotool
    # failing (no display, a gone window), which must not pass for "no window".
    run = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True)
    if run.stderr.strip() or run.returncode not in (0, 1) or (run.returncode and args[0] != "search"):
        fail(f"xdotool {' '.join(map(str, args))}: status {run.returncode}: {run.stderr.strip()}")
    return run.stdout.split()


def start_xvfb():
    try:
        xvfb, os.environ["DISPLAY"] = x_server.start(log=os.path.join(WORK, "xvfb.log"))
    except RuntimeError as error:
        fail(str(error))
    processes.append(xvfb)


def recovery_folder(state):
    return os.path.join(state, "trellin", "recovery")


def files_in(state, suffix):
    folder = recovery_folder(state)
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(suffix))


def parse_copy(data):
    """A copy's own bytes (without slots) as its fields, or None."""
    header = b"Trellin recovery copy 1\n"
    if not data.startswith(header):
        return None
    rest = data[len(header):]
    try:
        line, rest = rest.split(b"\n", 1)
        copy = {"changed": int(line.split()[1])}
        for name in ("source", "map", "code"):
            line, rest = rest.split(b"\n", 1)
            size = int(line.split()[1])
            copy[name], rest = rest[:size], rest[size + 1:]
    except (ValueError, IndexError):
        return None
    return copy


def read_copy(path):
    """The copy file's fields, or None when it cannot be read as one: the copy of its newest
    slot whose CRC-32 holds, or, in a file without slots, the file's own."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if data.startswith(b"Trellin recovery copy 1\n"):
        return parse_copy(data)
    half = len(data) // 2
    newest = None
    for slot in (data[:half], data[half:]):
        if len(slot) < 48 or not slot.startswith(b"Trellin recovery slot 1\n"):
            continue
        generation = int.from_bytes(slot[24:32], "little")
        length = int.from_bytes(slot[32:40], "little")
        body = slot[48:48 + length]
        if len(body) != length or zlib.crc32(slot[:40] + body) != int.from_bytes(slot[40:44], "little"):
            continue
        copy = parse_copy(body)
        if copy and (newest is None or generation > newest[0]):
            newest = (generation, copy)
    return newest[1] if newest else None


def writing(folder):
    """Whether a copy file is being made anew (or its making was cut): the safe save's
    temporary file."""
    try:
        return any(n.startswith(".trellin-") for n in os.listdir(folder))
    except FileNotFoundError:
        return False


def copy_bytes(state):
    copies = files_in(state, ".copy")
    try:
        with open(copies[0], "rb") as f:
            return f.read()
    except (OSError, IndexError):
        return None


def kill_when_writing(editor, state, before, seen):
    """Kills the editor the moment the last change reaches its copy file: a new file being
    made, or a slot written in place, whose flush to the disk is then still under way."""
    end = time.monotonic() + 3
    while time.monotonic() < end:
        if writing(recovery_folder(state)) or copy_bytes(state) not in (before, None):
            seen.append(True)
            break
        time.sleep(0.0005)  # leaves the processor to the editor on a busy machine
    editor.process.send_signal(signal.SIGKILL)


def cells_of(map_text):
    return tuple(int(line) for line in map_text.decode().split("\r\n")[:441])


def only_copy(state):
    copies = files_in(state, ".copy")
    return read_copy(copies[0]) if len(copies) == 1 else None


def rendered(map_text):
    """trellin-convert's 320 x 320 picture of a map, one grey byte a pixel."""
    path = os.path.join(WORK, "render.trq")
    with open(path, "wb") as f:
        f.write(map_text)
    subprocess.run([CONVERT, "render", path, "-o", path + ".png"], check=True)
    return subprocess.run(["convert", path + ".png", "-colorspace", "gray", "-depth", "8",
                           "gray:-"], check=True, capture_output=True).stdout


class Editor:
    def __init__(self, state, *args, prefix=()):
        env = dict(os.environ, XDG_STATE_HOME=state, QT_QPA_PLATFORM="xcb")
        self.log = open(os.path.join(WORK, "trellin.log"), "ab")
        self.process = subprocess.Popen([*prefix, TRELLIN, *args], env=env, stderr=self.log)
        processes.append(self.process)
        found = wait_for(lambda: xdo("search", "--all", "--onlyvisible", "--pid",
                                     self.process.pid, "--name", "^Trellin$"))
        if not found:
            fail("no window")
        self.window = found[0]
        geometry = dict(kv.split("=") for kv in xdo("getwindowgeometry", "--shell",
                                                    self.window))
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])

    def boxes(self):
        """This editor's other windows: its questions and error boxes."""
        return [w for w in xdo("search", "--all", "--onlyvisible", "--pid", self.process.pid,
                               "--name", "^trellin$") if w != self.window]

    def answer(self, *keys):
        box = wait_for(self.boxes, 15)
        if not box:
            fail("no question or error box")
        box = box[0]
        if not wait_for(lambda: xdo("getwindowfocus") == [box], 3):
            xdo("windowfocus", box)
            wait_for(lambda: xdo("getwindowfocus") == [box], 5) or fail("the box has no focus")
        # Keys sent once the server gave the box the focus reach it: the editor reads the
        # focus change first.
        xdo("key", *keys)
        wait_for(lambda: box not in self.boxes(), 10) or fail("the box stayed open")

    def click(self, px, py, button=1, settle=True):
        xdo("mousemove", "--sync", self.x + px, self.y + py, "click", button)
        if settle:
            time.sleep(0.05)

    def lay(self, x, y, position, settle=True):
        self.click(336 + 8 + 20, 8 + 18 + 27 * position + 13)
        self.click(8 + (x - 1) * 16 + 8, 8 + (y - 1) * 16 + 8, settle=settle)

    def field(self, shot=None):
        """The field on the screen, or where it is on the screenshot `shot`."""
        if shot is None:
            shot = screenshot("screen.png")
        return subprocess.run(["convert", shot, "-crop",
                               "320x320+%d+%d" % (self.x + 8, self.y + 8), "+repage",
                               "-colorspace", "gray", "-depth", "8", "gray:-"],
                              check=True, capture_output=True).stdout

    def shows(self, picture, seconds=15):
        return wait_for(lambda: self.field() == picture, seconds, 0.5)

    def save_map(self, path):
        self.click(8 + 37, 336 + 12)
        dialog = wait_for(lambda: xdo("search", "--onlyvisible", "--name", "^Save"))
        if not dialog:
            fail("no save dialog")
        if not wait_for(lambda: xdo("getwindowfocus") == dialog[:1], 3):
            xdo("windowfocus", dialog[0])
            wait_for(lambda: xdo("getwindowfocus") == dialog[:1], 5) or \
                fail("the save dialog has no focus")
        # The path goes in by one paste. Typed key by key, a name that begins another one in
        # the folder (saved1 of saved1.trq) lets the dialog's completion, which reads the
        # folder on a thread of its own, take over the text on a busy machine.
        clip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
        clip.stdin.write(path.encode())
        clip.stdin.close()
        try:
            wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                            capture_output=True).stdout == path.encode(), 10) or \
                fail("xclip did not take the clipboard")
            xdo("key", "ctrl+a", "ctrl+v", "Return")
            # Written whole under its name (the save renames a full temporary file).
            wait_for(lambda: os.path.exists(path)) or fail("no map saved at " + path)
        finally:
            clip.kill()
            clip.wait()
        wait_for(lambda: not xdo("search", "--onlyvisible", "--name", "^Save")) or \
            fail("the save dialog stayed open")

    def focus(self):
        xdo("windowfocus", self.window)
        wait_for(lambda: xdo("getwindowfocus") == [self.window], 5)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()


def screenshot(name):
    shot = os.path.join(WORK, name)
    subprocess.run(["import", "-window", "root", shot], check=True)
    return shot


def new_state(name):
    state = os.path.join(WORK, name)
    os.makedirs(state)
    return state


def kill_at_random_moments():
    seed = int(os.environ.get("RECOVERY_SEED", time.time_ns() % 2**32))
    print("random kills: seed %d (RECOVERY_SEED=%d replays them)" % (seed, seed), flush=True)
    rng = random.Random(seed)
    cut_writes = 0
    restored = 0
    for run in range(KILL_RUNS):
        state = new_state("kill%d" % run)
        editor = Editor(state)
        cells = list(EMPTY)
        before = tuple(cells)
        # The first change is a material and reaches the disk before the last one is made,
        # so every run has a copy to restore.
        steps = rng.randint(2, 5)
        killer = None
        for step in range(steps):
            x, y = rng.randint(1, 20), rng.randint(1, 20)
            position = rng.randrange(10) if step else rng.choice(
                [p for p, code in enumerate(CODES) if code != 0])
            before = tuple(cells)
            if step + 1 == steps and run % 2 == 0:
                # Watches from before the last click and kills the moment that change's copy
                # is seen being written, cutting the write.
                seen = []
                killer = threading.Thread(target=kill_when_writing,
                                          args=(editor, state, copy_bytes(state), seen))
                killer.start()
            editor.lay(x, y, position, settle=step + 1 < steps)
            cells[(y - 1) * 21 + (x - 1)] = CODES[position]
            if step + 1 < steps and tuple(cells) != before:
                # Each change but the last is known to be on disk before the next.
                wait_for(lambda: (only_copy(state) or {}).get("map") and
                         cells_of(only_copy(state)["map"]) == tuple(cells), 10) or \
                    fail("run %d: change %d never reached the copy" % (run, step))
        if killer:
            killer.join()
        else:
            time.sleep(rng.uniform(0, 0.02))
        editor.kill()
        cut_writes += bool(killer and seen)
        copy = only_copy(state)
        if tuple(cells) == EMPTY:
            continue
        if copy is None:
            if before != EMPTY:
                fail("run %d: no whole copy after the kill" % run)
            continue
        if cells_of(copy["map"]) not in (tuple(cells), before):
            fail("run %d: the copy lost more than the last change" % run)

        editor = Editor(state)
        # The start has looked through the folder before it asks.
        wait_for(editor.boxes, 15) or fail("run %d: no question" % run)
        if writing(recovery_folder(state)):
            fail("run %d: the cut write's temporary file outlived the next start" % run)
        editor.answer("Return")  # Restore, the default
        if not editor.shows(rendered(copy["map"])):
            fail("run %d: the restored field differs from the copy on screen" % run)
        saved = os.path.join(WORK, "saved%d.trq" % run)
        editor.save_map(saved)
        with open(saved, "rb") as f:
            if f.read() != copy["map"]:
                fail("run %d: the saved map differs from the copy cell for cell" % run)
        wait_for(lambda: not files_in(state, ".copy"), 5) or fail("saved, yet a copy stays")
        editor.kill()
        restored += 1
    # Runs whose last change emptied the field have nothing to restore; they must stay few.
    if restored < KILL_RUNS * 3 // 4:
        fail("only %d of %d runs checked a restore" % (restored, KILL_RUNS))
    if cut_writes == 0:
        fail("no kill cut a copy's write")
    print("PASS: %d runs killed by SIGKILL, %d of them during a copy's write; %d restored "
          "the last completed change pixel for pixel and cell for cell"
          % (KILL_RUNS, cut_writes, restored))


def crashed_with(state, x, y, position):
    """Starts an editor, lays one cell, waits for its copy and kills it; the copy's map."""
    editor = Editor(state)
    before = set(files_in(state, ".copy"))
    editor.lay(x, y, position)
    copy = wait_for(lambda: set(files_in(state, ".copy")) - before, 10)
    if not copy:
        fail("no copy after an edit")
    wait_for(lambda: read_copy(next(iter(copy))), 5)
    editor.kill()
    return read_copy(next(iter(copy)))["map"]


def discard_and_later():
    state = new_state("answers")
    text = crashed_with(state, 5, 5, 9)
    editor = Editor(state)
    editor.answer("Escape")  # Later
    # A right click on a space cell, handled after the answer, makes the picture appear
    # without changing a cell: the untouched field would look the same before the answer as
    # after it.
    editor.click(8 + 8, 8 + 8, 3)
    if not editor.shows(rendered(formatted(EMPTY)), 15):
        fail("Later changed the field")
    editor.kill()
    if len(files_in(state, ".copy")) != 1:
        fail("Later did not keep the copy: %s" % files_in(state, ".copy"))
    editor = Editor(state)
    editor.answer("alt+d")  # Discard
    wait_for(lambda: not files_in(state, ".copy"), 5) or fail("Discard kept the copy")
    if files_in(state, ".lock"):
        fail("Discard left the lock file")
    editor.kill()
    editor = Editor(state)
    # The question would come before the editor takes any input, and, modal, would hold
    # back a press on the field (the corner, where no box lies): once the press made a
    # copy, nothing more is asked.
    editor.click(8 + 8, 8 + 8)
    wait_for(lambda: editor.boxes() or only_copy(state), 10) or fail("the press made no copy")
    if editor.boxes():
        fail("asked again after Discard")
    editor.kill()
    if not text:
        fail("the crashed editor's copy held no map")
    print("PASS: Later keeps the copy and the field; Discard deletes it and nothing is asked again")


def edited_copy(editor, state, x, y, position):
    """Lays one cell and waits until the copy holds it; the copy's map."""
    cells = list(EMPTY)
    cells[(y - 1) * 21 + (x - 1)] = CODES[position]
    editor.lay(x, y, position)
    copy = wait_for(lambda: (only_copy(state) or {}).get("map") and
                    cells_of(only_copy(state)["map"]) == tuple(cells) and only_copy(state), 10)
    if not copy:
        fail("no copy after an edit")
    return copy["map"]


def ends_keep_the_copy():
    """SIGTERM, SIGHUP (a logout) and the X server's death end the editor with its copy
    kept, and the next start offers it."""
    def by_signal(number):
        return lambda editor, server: editor.process.send_signal(number)

    def by_server_death(editor, server):
        server.kill()
        server.wait()

    ends = (("SIGTERM", by_signal(signal.SIGTERM)), ("SIGHUP", by_signal(signal.SIGHUP)),
            ("the X server's death", by_server_death))
    for number, (name, end) in enumerate(ends):
        state = new_state("end%d" % number)
        display = os.environ["DISPLAY"]
        try:
            server, os.environ["DISPLAY"] = x_server.start(log=os.path.join(WORK, "xvfb2.log"))
        except RuntimeError as error:
            fail(str(error))
        processes.append(server)
        try:
            editor = Editor(state)
            text = edited_copy(editor, state, 6, 7, 4)
        finally:
            os.environ["DISPLAY"] = display
        end(editor, server)
        try:
            editor.process.wait(30)
        except subprocess.TimeoutExpired:
            fail("the editor outlived %s" % name)
        server.kill()
        server.wait()
        if not only_copy(state) or only_copy(state)["map"] != text:
            fail("%s did not keep the copy" % name)
        editor = Editor(state)
        editor.answer("Return")  # Restore
        if not editor.shows(rendered(text)):
            fail("the copy kept after %s was not restored" % name)
        editor.kill()
    print("PASS: SIGTERM, SIGHUP and the X server's death keep the copy, offered at the next "
          "start")


def formatted(cells):
    return b"".join(b"%d\r\n" % c for c in cells)


def two_editors():
    state = new_state("two")
    first = Editor(state)
    first.lay(1, 1, 5)
    wait_for(lambda: only_copy(state), 10) or fail("no copy of the first editor")
    second = Editor(state)
    # An offer would come before the editor takes any input, and, modal, would hold back
    # the presses: once they made the second copy, nothing more is offered.
    second.lay(2, 2, 3)
    wait_for(lambda: second.boxes() or len(files_in(state, ".copy")) == 2, 10) or \
        fail("no second copy")
    if second.boxes():
        fail("the second editor offered the first one's copy while it runs")
    maps = {}
    for path in files_in(state, ".copy"):
        copy = read_copy(path)
        maps[copy["changed"]] = copy["map"]
    first.kill()
    second.kill()
    older, newer = (maps[changed] for changed in sorted(maps))
    # The newest first; the restored work, killed again, is the newest at the next start,
    # and once it is discarded the other comes.
    for answer, expected in (("Return", newer), ("alt+d", None), ("Return", older)):
        editor = Editor(state)
        editor.answer(answer)
        if expected and not editor.shows(rendered(expected)):
            fail("the restored field is not the expected copy's")
        editor.kill()
    print("PASS: two editors keep a copy each, neither offered while they run; the newest "
          "is offered first, the other at the next start")


def unwritable_state():
    state = new_state("unwritable")
    blocker = os.path.join(state, "trellin")
    with open(blocker, "w"):
        pass  # a file where the folder should be: it cannot be made
    told_once_and_editing_goes_on(Editor(state), state, "a state folder that cannot be made",
                                  lambda editor: os.remove(blocker))


def read_only_state():
    state = new_state("read_only")
    os.makedirs(recovery_folder(state))
    if os.geteuid() != 0:
        os.chmod(recovery_folder(state), 0o555)
        prefix = ()

        def mend(editor):
            os.chmod(recovery_folder(state), 0o755)
    elif subprocess.run(["unshare", "-m", "true"]).returncode == 0:
        # Root writes anywhere: the folder is mounted read-only for the editor alone.
        prefix = ("unshare", "-m", "--propagation", "private", "sh", "-c",
                  'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && shift && '
                  'exec "$@"', "sh", recovery_folder(state))

        def mend(editor):
            subprocess.run(["nsenter", "-t", str(editor.process.pid), "-m", "mount", "-o",
                            "remount,bind,rw", recovery_folder(state)], check=True)
    else:
        print("SKIP: root without mount namespaces, so no read-only state folder")
        return
    told_once_and_editing_goes_on(Editor(state, prefix=prefix), state,
                                  "a read-only state folder", mend)


def told_once_and_editing_goes_on(editor, state, what, mend):
    """`mend(editor)` makes the recovery folder writable again."""
    cells = list(EMPTY)

    def lay_and_see(x):
        editor.lay(x, 3, 5)
        cells[2 * 21 + x - 1] = CODES[5]
        field = rendered(formatted(cells))
        # A box would have held the click back: the field shows it only with none up.
        if not wait_for(lambda: editor.boxes() or editor.field() == field, 15, 0.5):
            fail("editing did not go on")
        if editor.boxes():
            fail("the error was told twice")

    editor.lay(3, 3, 5)
    cells[2 * 21 + 3 - 1] = CODES[5]
    editor.answer("Return")  # the error box, once
    lay_and_see(4)
    lay_and_see(5)
    # The writer takes the copies in turn and reports each failure to the window before it
    # takes the next: once a later copy is on disk, the failed ones have been reported, and
    # a press sent after that is handled after their reports.
    mend(editor)
    lay_and_see(6)
    wait_for(lambda: (only_copy(state) or {}).get("map") and
             cells_of(only_copy(state)["map"]) == tuple(cells), 10) or \
        fail("no copy once the folder could be written again")
    lay_and_see(7)
    editor.kill()
    print("PASS: %s is told once, editing goes on, and copies are written once it can be "
          "written again" % what)


def with_map_argument():
    state = new_state("with_map")
    text = crashed_with(state, 7, 7, 4)
    cells = list(EMPTY)
    cells[0] = -6
    map_path = os.path.join(WORK, "start.trq")
    with open(map_path, "wb") as f:
        f.write(formatted(cells))
    editor = Editor(state, map_path)
    box = wait_for(editor.boxes, 15) or fail("no question before the map")
    xdo("windowmove", box[0], 700, 600)  # off the field, which must still be blank
    if not editor.shows(BLANK[0], 5):
        fail("the map was opened before the question")
    editor.answer("Escape")  # Later: then the map opens
    if not editor.shows(rendered(formatted(cells))):
        fail("the map did not open after Later")
    editor.kill()
    editor = Editor(state, map_path)
    editor.answer("Return")  # Restore; opening the map then asks about the restored work
    editor.answer("Escape")  # Cancel the opening
    if not editor.shows(rendered(text)):
        fail("the restored field was not kept")
    editor.kill()
    print("PASS: with trellin MAP the question comes first; after Restore the map's opening "
          "asks before replacing the restored work")


def undo_to_saved():
    state = new_state("undo")
    bare = screenshot("bare.png")
    editor = Editor(state)
    # A new editor's field once painted: no longer what the screen showed there before the
    # window came, and the same at two looks in a row.
    unpainted, looks = editor.field(bare), [None]

    def painted():
        looks.append(editor.field())
        return looks[-1] != unpainted and looks[-1] == looks[-2]
    wait_for(painted, 15, 0.2) or fail("the new editor's field was never painted")
    BLANK.append(looks[-1])
    editor.lay(9, 9, 5)
    wait_for(lambda: only_copy(state), 10) or fail("no copy after an edit")
    editor.focus()
    xdo("key", "ctrl+z")
    wait_for(lambda: not files_in(state, ".copy"), 10) or fail("undo to the start kept a copy")
    xdo("key", "ctrl+y")
    wait_for(lambda: only_copy(state), 10) or fail("redo made no copy")
    editor.kill()
    print("PASS: undo back to the starting state removes the copy, redo brings it back")


def fifo_at_start():
    """A FIFO where a copy should be: told once as damaged, never waited on."""
    state = new_state("fifo")
    os.makedirs(recovery_folder(state))
    os.mkfifo(os.path.join(recovery_folder(state), "0123456789abcdef.copy"))
    editor = Editor(state)
    editor.answer("Return")  # the error box that tells of it
    if not editor.shows(BLANK[0], 15):
        fail("the window was not painted after the FIFO was told")
    editor.kill()
    editor = Editor(state)
    cells = list(EMPTY)
    cells[21 + 1] = CODES[5]
    editor.lay(2, 2, 5)
    # A box would have held the click back: the field shows it only with none up.
    if not editor.shows(rendered(formatted(cells)), 15):
        fail("the second start asked something or does not answer")
    if editor.boxes():
        fail("the FIFO was told again")
    editor.kill()
    print("PASS: a FIFO in the recovery folder is told once and the editor answers")


def main():
    try:
        start_xvfb()
        undo_to_saved()
        fifo_at_start()
        discard_and_later()
        two_editors()
        unwritable_state()
        read_only_state()
        with_map_argument()
        ends_keep_the_copy()
        kill_at_random_moments()
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(WORK, ignore_errors=True)


if __name__ == "__main__":
    main()
