# SPDX-License-Identifier: MIT
"""The real editor in its own X server, read through the accessibility bus.

Run under dbus-run-session: starts Xvfb, the accessibility bus and trellin with Qt's AT-SPI
bridge on, and finds the editor's window with GObject introspection's Atspi.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

import x_server

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def wait_for(check, what, seconds=30.0):
    """Polls `check` (pumping Atspi's events) until it returns a true value."""
    end = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        pump(0.05)


def pump(seconds):
    """Delivers the events that arrive within `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.005)
    while context.pending():
        context.iteration(False)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def walk(node, into=lambda node: True):
    """`node` and the objects under it, not looking under those `into` refuses."""
    yield node
    if not into(node):
        return
    for child in children(node):
        if child is not None:
            yield from walk(child, into)


def find(root, role, name=None):
    for node in walk(root):
        if node.get_role() == role and (name is None or node.get_name() == name):
            return node
    return None


class Editor:
    """trellin under Xvfb with its accessibility bus; stop() ends what start() began."""

    def __init__(self, program, workdir=None):
        self.program = program
        self.own_work = workdir is None
        self.work = tempfile.mkdtemp() if workdir is None else workdir
        self.processes = []

    def start(self):
        xvfb, os.environ["DISPLAY"] = x_server.start(log=os.path.join(self.work, "xvfb.log"))
        self.processes.append(xvfb)
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    stderr=subprocess.DEVNULL)
        self.processes.append(launcher)
        # A state folder of its own: no recovery copy of another run is ever offered here.
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", XDG_STATE_HOME=os.path.join(self.work, "state"))
        self.log = open(os.path.join(self.work, "trellin.log"), "w")
        self.app = subprocess.Popen([self.program], cwd=self.work, env=env, stderr=self.log)
        self.processes.append(self.app)
        Atspi.init()
        try:
            self.frame = wait_for(self._frame, "the Trellin frame on the accessibility bus")
            self.window = wait_for(self._x_window, "the Trellin X window")
        except AssertionError:
            self.log.flush()
            for name in ("trellin.log", "xvfb.log"):
                with open(os.path.join(self.work, name)) as log:
                    print(name + ":\n" + log.read()[-3000:], file=sys.stderr)
            print("Xvfb running: %s, display %s" % (self.processes[0].poll() is None,
                                                    os.environ["DISPLAY"]), file=sys.stderr)
            raise
        return self

    def _frame(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app is None or app.get_process_id() != self.app.pid:
                continue
            for frame in children(app):
                if frame is not None and frame.get_name() == "Trellin":
                    return frame
        return None

    def _x_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Trellin$"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def keys(self, *keys):
        """Real key presses through the X server."""
        subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        self.processes = []
        if self.own_work:
            shutil.rmtree(self.work, ignore_errors=True)
