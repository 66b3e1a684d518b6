#!/usr/bin/python3
"""The running game read as a screen reader reads it, over the accessibility bus: the names of
all controls, the board's description before the first game, after moves, after a wipe and at
the end of a game, and that each change is announced once, after the disc has landed.

Usage: a11y.py <game> <folder to start it in> <folder for the trees>
It starts the game itself once it listens on the bus: the program asks the bus which events are
listened to as it starts, so none of its announcements can be missed. Input is typed and
clicked with xdotool, as a user would."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from bus import await_, check, children, failures, pump, walk
from desktop import click_at, game_window, xdo

program, folder, out = sys.argv[1], sys.argv[2], sys.argv[3]


def text_of(acc):
    """What a screen reader reads of an element: its name, else its text."""
    if acc.name:
        return acc.name
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def tree(acc, depth=0):
    line = "  " * depth + f"[{acc.getRoleName()}] {acc.name!r}"
    if acc.description:
        line += f" description={acc.description!r}"
    if not acc.name and text_of(acc):
        line += f" text={text_of(acc)!r}"
    return "\n".join([line] + [tree(c, depth + 1) for c in children(acc)])


def fresh(acc):
    acc.clear_cache()
    return acc


def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Plumpsel":
            return a
    return None


def keys(*names):
    xdo("windowfocus", "--sync", win, "key", *names)


def click(x, y):
    click_at(x + ox, y + oy)


def save(name, acc):
    with open(f"{out}/{name}.txt", "w", encoding="utf-8") as f:
        f.write(tree(acc) + "\n")
    print(f"--- accessible tree, {name}:\n" + tree(acc), flush=True)


def columns(*cols):
    return " ".join(f"Spalte {i + 1}: {c}." for i, c in enumerate(cols))


# Every description the board announces, with the time it arrived.
announced = []
# How often the ratings log told of a change of its text.
log_changes = []


def on_text(event):
    if event.source is not None and event.source.name == "Bewertungen":
        log_changes.append(event.type)


pyatspi.Registry.registerEventListener(on_text, "object:text-changed")


def on_description(event):
    if event.source is not None and event.source.name == "Spielfeld":
        announced.append((time.monotonic(), event.source.description))


pyatspi.Registry.registerEventListener(on_description,
                                       "object:property-change:accessible-description")

# What the notifications told of showing and going: (showing or not, words).
notified = []


def on_showing(event):
    try:
        if event.source is None or event.source.getRole() != pyatspi.ROLE_NOTIFICATION:
            return
        notified.append((bool(event.detail1), event.source.name))
    except GLib.GError:
        pass  # a closed box's parts, gone by now


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
pump(0.1)
log = open(f"{out}/game.log", "w")
running = subprocess.Popen([program], cwd=folder, stdout=log, stderr=subprocess.STDOUT,
                           env=dict(os.environ, SDL_AUDIODRIVER="dummy", QT_QPA_PLATFORM="xcb",
                                    QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
win, ox, oy = game_window()

game = await_("the game on the accessibility bus", app)
if game is None:
    running.kill()
    sys.exit(1)
frame = await_("its main window", lambda: next(
    (c for c in children(game) if c.getRole() == pyatspi.ROLE_FRAME and c.name == "Plumpsel"),
    None))
board = next(a for a in walk(frame) if a.name == "Spielfeld")
save("before-the-first-game", game)

# Every control by name; the panels only hold them and are no empty frames.
CONTROLS = [("push buttons", pyatspi.ROLE_PUSH_BUTTON,
             {"Ende", "Computer", "Neues Spiel", "Bewertungen", "Klang abspielen",
              "Musik abspielen"}),
            ("check boxes", pyatspi.ROLE_CHECK_BOX, {"Musik", "Spieler 1", "Spieler 2"})]
for kind, role, names in CONTROLS:
    found = {a.name for a in walk(frame) if a.getRole() == role}
    check(found == names, f"{kind} named {sorted(found)}")
inner = list(walk(frame))[1:]
check(not [a for a in inner if a.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_FILLER)],
      "no frame or filler inside the window")
unnamed = [a for a in inner if not a.name and a.getRole() != pyatspi.ROLE_PANEL and not (
    a.getRole() == pyatspi.ROLE_NOTIFICATION and
    not a.getState().contains(pyatspi.STATE_SHOWING))]
check(not unnamed, "every element but the holding panels and the unused notifications has a "
      f"name ({[a.getRoleName() for a in unnamed]})")
check(board.getRole() == pyatspi.ROLE_IMAGE, "the board is an image named Spielfeld")
check(board.description == "Das Titelbild wird gezeigt. „Neues Spiel“ beginnt ein Spiel; "
      "danach wirft die Taste 1 bis 7 einen Stein in diese Spalte.",
      "before the first game the board tells how to start")


def says(text):
    return lambda: fresh(board).description == text and announced and announced[-1][1] == text


# From the keyboard only: the focus starts on "Ende", Tab skips the disabled "Computer".
keys("Tab", "space")
empty = "Neues Spiel. Rot ist am Zug. " + columns(*["leer"] * 7)
await_("the first game announced", says(empty))
check(len(announced) == 1, f"the first game announced once ({len(announced)})")

latencies = []
# Key, the fall's pauses of 35 ms (one fewer than the rows it falls through), the board after it.
# The board's words begin with the last move.
MOVES = [("4", 6, "Rot: Spalte 4. Gelb ist am Zug. " +
          columns("leer", "leer", "leer", "Rot", "leer", "leer", "leer")),
         ("4", 5, "Gelb: Spalte 4. Rot ist am Zug. " +
          columns("leer", "leer", "leer", "Rot, Gelb", "leer", "leer", "leer"))]
for key, pauses, text in MOVES:
    before = len(announced)
    sent = time.monotonic()
    keys(key)
    await_(f"key {key} announced: {text}", says(text))
    pump(0.3)
    check(len(announced) == before + 1,
          f"one announcement for the move, none during the fall ({len(announced) - before})")
    latencies.append((announced[before][0] - sent, pauses * 0.035))
save("after-two-moves", game)


def showing_notifications():
    return [a.name for a in walk(fresh(frame)) if a.getRole() == pyatspi.ROLE_NOTIFICATION and
            fresh(a).getState().contains(pyatspi.STATE_SHOWING)]


# A spoken notification goes away once the next one appears, and a few seconds after it
# appeared; a review of the window finds no old words.
shown = showing_notifications()
check(len(shown) <= 1 and all(n.startswith("Gelb: Spalte 4.") for n in shown),
      f"only the last notification may still show ({shown})")
await_("no notification shows a few seconds later", lambda: not showing_notifications())

# "Neues Spiel" still has the focus: the wipe is announced once, at its end.
before = len(announced)
sent = time.monotonic()
keys("space")
await_("the wipe announced", says(empty))
pump(0.3)
check(len(announced) == before + 1, f"one announcement for the wipe ({len(announced) - before})")
wipe = announced[before][0] - sent
check(wipe >= 49 * 0.005, f"announced after the wipe's 49 steps ({wipe * 1000:.0f} ms)")

# The ratings window: its buttons and its text area by name. A digit typed into the text area is
# text there, and no move: the key typed in the main window after it plays as the next move.
click(205, 550)
ratings = await_("the ratings window", lambda: next(
    (c for c in children(fresh(game)) if c.name == "Bewertungen"), None))
if ratings is not None:
    names = {a.name for a in walk(ratings) if a.getRole() in
             (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TEXT)}
    check(names == {"Löschen", "Schließen", "Bewertungen"},
          f"the ratings window's controls named {sorted(names)}")
    check(not [a for a in list(walk(ratings))[1:] if a.getRole() == pyatspi.ROLE_FRAME],
          "no frame inside the ratings window")
    save("ratings-window", ratings)
    memo = next(a for a in walk(ratings) if a.getRole() == pyatspi.ROLE_TEXT)
    window2 = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Bewertungen$"],
                             capture_output=True, text=True).stdout.split()[0]
    before = len(announced)
    xdo("windowfocus", "--sync", window2, "key", "Tab", "Tab", "4")
    await_("4 typed into the ratings log", lambda: "4" in fresh(memo).queryText().getText(0, -1))
    xdo("windowraise", win)
    keys("3")
    await_("3 in the main window plays the next move", says(
        "Rot: Spalte 3. Gelb ist am Zug. " +
        columns("leer", "leer", "Rot", "leer", "leer", "leer", "leer")))
    check(len(announced) == before + 1, "the 4 in the ratings window played nothing")

# Red wins in column 1; the box that says so is a message box like any other.
for key in "21212151":
    before = len(announced)
    keys(key)
    await_(f"key {key} announced", lambda: len(announced) > before)
won = ("Rot: Spalte 1. Spieler 1 (Rot) hat gewonnen. „Neues Spiel“ beginnt das nächste. " +
       columns("Rot, Rot, Rot, Rot", "Gelb, Gelb, Gelb", "Rot", "leer", "Gelb", "leer", "leer"))
await_("the win announced", says(won))


def message_box():
    for c in children(fresh(game)):
        if c.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and c is not None:
            return c
    return None


box = await_("the end-of-game box on the bus", message_box)
if box is not None:
    check(any(text_of(a) == "Spieler 1 hat gewonnen" for a in walk(box)), "the box says who won")
    check(any(a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name for a in walk(box)),
          "the box's button has a name")
save("end-of-game", game)
boxes = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Plumpsel$"],
                       capture_output=True, text=True).stdout.split()
for b in boxes:
    if b != win:
        xdo("windowfocus", "--sync", b, "key", "Return")
await_("the box closed", lambda: message_box() is None)

# The ratings log tells of its lines only while it can be seen: a computer move writes 23 lines,
# which a screen reader would otherwise have to work through wherever the player is.
if ratings is not None:
    geometry2 = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window2], capture_output=True,
        text=True).stdout.split())
    xdo("mousemove", str(int(geometry2["X"]) + 429), str(int(geometry2["Y"]) + 553), "click", "1")
    await_("the ratings window closed by Schließen", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Bewertungen$"],
        capture_output=True, text=True).stdout.strip() == "")
    for shown in (False, True):
        xdo("windowraise", win)
        click(45, 550)  # "Neues Spiel"
        await_("the new game", lambda: announced and announced[-1][1].startswith("Neues Spiel."))
        if shown:
            click(205, 550)  # "Bewertungen"
            pump(0.5)
        before = len(log_changes)
        count = len(announced)
        click(125, 550)  # "Computer"
        await_("the computer's move", lambda: len(announced) > count)
        pump(0.5)
        changes = len(log_changes) - before
        if shown:
            check(changes > 0, f"the shown log tells of its new lines ({changes} changes)")
        else:
            check(changes == 0, f"the hidden log tells nothing of its new lines ({changes} changes)")

# Notifications that go away tell the reader nothing: every event it has to work through is news.
check(notified and all(showing for showing, _ in notified),
      f"notifications told only of appearing ({len(notified)} appeared, "
      f"{sum(not showing for showing, _ in notified)} told of going)")
print("description announced after the key, ms: " + ", ".join(
    f"{t * 1000:.0f} (fall pauses {p * 1000:.0f})" for t, p in latencies) +
      f"; after the key of the wipe: {wipe * 1000:.0f}")
# "Ende" ends the program.
xdo("windowraise", win)
click(577, 550)
try:
    check(running.wait(timeout=30) == 0, "\"Ende\" ends the program with status 0")
except subprocess.TimeoutExpired:
    running.kill()
    check(False, "\"Ende\" ends the program")
sys.exit(1 if failures else 0)
