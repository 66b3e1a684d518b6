#!/usr/bin/python3
"""A screen reader's ears without its voice: listens on the accessibility bus to the events a
screen reader listens to and to every key, as Orca does, so that the toolkit's bridge in the
program under test sends each key to the bus and holds it back until the listeners have seen it.
Prints "listening" once it is registered, then serves the bus until it is ended."""

import pyatspi


def on_event(event):
    pass


def on_key(event):
    return False  # seen, never taken


pyatspi.Registry.registerEventListener(on_event, "object:state-changed", "focus",
                                       "object:property-change")
pyatspi.Registry.registerKeystrokeListener(
    on_key, mask=pyatspi.allModifiers(),
    kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))
print("listening", flush=True)
pyatspi.Registry.start()
