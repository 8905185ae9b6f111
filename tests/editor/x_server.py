# SPDX-License-Identifier: MIT
"""The one way the Python scripts start an X server of their own."""
import os
import select
import subprocess
import time


def start(screen="1024x768x24", log=None, options=(), seconds=30.0):
    """Starts Xvfb with `screen` and the further `options`, its messages in the file `log`
    (dropped when None). Returns the server's process and its display (":N") once it takes
    clients; raises RuntimeError, the server ended, when it has not within `seconds`.

    -noreset: a server resets when its last client leaves (a script ending its only editor,
    the accessibility bus's launcher leaving before the editor comes) and refuses a client
    that connects meanwhile.
    """
    read_end, write_end = os.pipe()
    errors = open(log, "w") if log else subprocess.DEVNULL
    try:
        # The server picks a free display number and writes it to the pipe once it is ready.
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset", *options], pass_fds=(write_end,), stderr=errors)
    finally:
        os.close(write_end)
        if log:
            errors.close()
    written = b""
    end = time.monotonic() + seconds
    with os.fdopen(read_end, "rb") as display:
        while not written.endswith(b"\n"):
            left = end - time.monotonic()
            if left <= 0 or not select.select([display], [], [], left)[0]:
                break
            chunk = os.read(display.fileno(), 64)
            if not chunk:
                break  # the server ended
            written += chunk
    number = written.strip().decode()
    if not number.isdigit():
        server.kill()
        server.wait()
        told = ""
        if log:
            with open(log) as messages:
                told = ":\n" + messages.read()[-2000:]
        raise RuntimeError("Xvfb did not start" + told)
    return server, ":" + number
