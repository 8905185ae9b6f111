# SPDX-License-Identifier: MIT
"""Asks a desktop's own thumbnail service for the thumbnail of one file, as a file manager
does, and copies the thumbnail it made to OUT.

Usage: ask_thumbnailer.py tumbler|gnome FILE MIME_TYPE OUT

tumbler: the D-Bus service org.freedesktop.thumbnails.Thumbnailer1 (started on demand by
the session bus), in the "normal" flavour; the thumbnail is read from the shared cache
($XDG_CACHE_HOME/thumbnails/normal). gnome: GNOME's thumbnail factory (gnome-desktop),
which runs the thumbnailer in its sandbox. Exit status 1, with the service's message, when
no thumbnail was made.
"""
import hashlib
import os
import shutil
import sys

import gi
from gi.repository import Gio, GLib

SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
OBJECT = "/org/freedesktop/thumbnails/Thumbnailer1"


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def ask_tumbler(uri, mime, out):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    ready, errors = [], []

    def on_signal(_conn, _sender, _path, _iface, name, params):
        if name == "Ready":
            ready.extend(params[1])
        elif name == "Error":
            errors.append(f"{params[1]}: {params[3]} (code {params[2]})")
        elif name == "Finished":
            loop.quit()

    bus.signal_subscribe(None, SERVICE, None, OBJECT, None, Gio.DBusSignalFlags.NONE, on_signal)
    bus.call_sync(SERVICE, OBJECT, SERVICE, "Queue",
                  GLib.Variant("(asasssu)", ([uri], [mime], "normal", "foreground", 0)),
                  GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 60000, None)

    def timed_out():
        errors.append("no Finished signal within 60 s")
        loop.quit()

    GLib.timeout_add_seconds(60, timed_out)
    loop.run()
    if errors or uri not in ready:
        fail(f"tumbler made no thumbnail: {'; '.join(errors) or 'no Ready signal'}")
    name = hashlib.md5(uri.encode()).hexdigest() + ".png"
    cached = os.path.join(GLib.get_user_cache_dir(), "thumbnails", "normal", name)
    if not os.path.isfile(cached):
        fail(f"tumbler said Ready, but {cached} does not exist")
    shutil.copyfile(cached, out)


def ask_gnome(uri, mime, path, out):
    gi.require_version("GnomeDesktop", "3.0")
    from gi.repository import GnomeDesktop

    factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
    mtime = int(os.stat(path).st_mtime)
    if not factory.can_thumbnail(uri, mime, mtime):
        fail(f"GNOME's thumbnail factory knows no thumbnailer for {mime}")
    try:
        pixbuf = factory.generate_thumbnail(uri, mime, None)
    except GLib.Error as error:
        fail(f"GNOME's thumbnail factory made no thumbnail: {error.message}")
    if pixbuf is None:
        fail("GNOME's thumbnail factory made no thumbnail")
    pixbuf.savev(out, "png", [], [])


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("tumbler", "gnome"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    service, path, mime, out = sys.argv[1:]
    uri = Gio.File.new_for_path(path).get_uri()
    if service == "tumbler":
        ask_tumbler(uri, mime, out)
    else:
        ask_gnome(uri, mime, path, out)


main()
