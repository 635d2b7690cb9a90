#!/usr/bin/env python3
"""Listens on AT-SPI as a screen reader does and prints what it hears, one line per event:

    focus <role> "<name>"       an object gained the keyboard focus
    activate <role> "<name>"    a window became the active one

Roles are AT-SPI's role names with spaces as dashes ("push-button"); a name may be empty. It
turns accessibility on for the session first, as a screen reader does, and prints "ready" once
its listeners are registered. It ends at the end of its standard input.
"""
import sys

import pyatspi
from gi.repository import Gio, GLib


def describe(accessible):
    try:
        return '%s "%s"' % (accessible.getRoleName().replace(" ", "-"), accessible.name or "")
    except Exception:
        return 'gone ""'


def say(text):
    print(text.rstrip(), flush=True)


def on_focus(event):
    if event.detail1 == 1:
        say("focus " + describe(event.source))


def on_activate(event):
    say("activate " + describe(event.source))


def enable_accessibility():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


def main():
    enable_accessibility()
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_activate, "window:activate")

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
    say("ready")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
