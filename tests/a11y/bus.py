"""What the scripts that read the game over the accessibility bus share: the checks and their
failures, letting the bus deliver, waiting for what it shows, and walking the tree."""

import time

from gi.repository import GLib

failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


def pump(seconds=0.0):
    """Lets the bus deliver what is waiting, for at least `seconds`."""
    ctx = GLib.MainContext.default()
    until = time.monotonic() + seconds
    while True:
        while ctx.pending():
            ctx.iteration(False)
        if time.monotonic() >= until:
            return
        time.sleep(0.005)


def await_(what, cond, seconds=30.0):
    """cond's first true value, the bus pumped meanwhile; a failed check after `seconds`."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        pump()
        value = cond()
        if value:
            return value
        time.sleep(0.02)
    check(False, what)
    return None


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)
