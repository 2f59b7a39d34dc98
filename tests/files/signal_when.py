#!/usr/bin/env python3
"""Sends a signal to a process at the moment that matters, watching rather
than sleeping: when a file's first byte changes, when a file whose name
starts with a prefix appears in a folder, or when a file gains a line
starting with a text. Exits 0 once the signal went, 1 when the moment never
came within the limit (or the process ended first).

    signal_when.py [--gate FIFO] PID SIGNAL first-byte-changes FILE
    signal_when.py [--gate FIFO] PID SIGNAL appears FOLDER PREFIX
    signal_when.py [--gate FIFO] PID SIGNAL line FILE TEXT

With --gate, the process waits on FIFO (`read < FIFO; exec TOOL ...`) and
is let go only once the watch has begun, so a fast run cannot end before
it is watched.
"""
import os
import signal
import sys
import time

LIMIT_SECONDS = 120  # generous: a loaded machine is slow, not stuck


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is no longer working.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def first_byte(path):
    try:
        with open(path, "rb") as f:
            return f.read(1)
    except OSError:
        return None


def main():
    argv = sys.argv[1:]
    gate = None
    if argv[0] == "--gate":
        gate, argv = argv[1], argv[2:]
    pid, sig, mode = int(argv[0]), getattr(signal, argv[1]), argv[2]
    args = argv[3:]
    if mode == "first-byte-changes":
        before = first_byte(args[0])

        def moment():
            return first_byte(args[0]) != before
    elif mode == "appears":

        def moment():
            return any(n.startswith(args[1]) for n in os.listdir(args[0]))
    elif mode == "line":

        def moment():
            try:
                with open(args[0], "rb") as f:
                    return any(l.startswith(args[1].encode()) for l in f)
            except OSError:
                return False
    else:
        sys.exit(f"unknown mode {mode}")
    if gate:
        with open(gate, "w"):
            pass
    end = time.monotonic() + LIMIT_SECONDS
    checks = 0
    while time.monotonic() < end:
        if moment():
            os.kill(pid, sig)
            return 0
        checks += 1
        # The liveness check costs a /proc read: not on every turn.
        if checks % 64 == 0 and not alive(pid):
            return 1
    return 1


sys.exit(main())
