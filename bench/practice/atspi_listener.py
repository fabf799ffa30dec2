#!/usr/bin/env python3
"""Listens on the accessibility bus as a screen reader does: registers for
the events a reader follows and counts those that arrive. SIGUSR1 appends
the counts since the last SIGUSR1 (by kind, then a line "--") to the file
named by the first argument and starts again; SIGTERM ends it.
  atspi_listener.py COUNTS_FILE"""
import collections
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

KINDS = [
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:text-changed",
    "object:text-caret-moved",
    "object:state-changed",
    "object:children-changed",
    "object:value-changed",
    "object:selection-changed",
    "object:bounds-changed",
    "object:visible-data-changed",
    "window:",
    "focus:",
]

counts = collections.Counter()
out_path = sys.argv[1]


def heard(event):
    counts[event.type] += 1


def report(*_):
    with open(out_path, "a") as f:
        for kind, n in sorted(counts.items()):
            f.write("%8d %s\n" % (n, kind))
        f.write("--\n")
    counts.clear()
    return True


def finish(*_):
    Atspi.event_quit()
    return False


listener = Atspi.EventListener.new(heard)
for kind in KINDS:
    listener.register(kind)

GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, finish)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGINT, finish)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, report)
Atspi.event_main()
