#!/usr/bin/python3
"""The game played as a blind player plays it, with real keys, and heard through Orca: what Orca
speaks is read from its debug log. Checks, at the moments a player meets them, that every move
is spoken without a key press of the listener (the player's, the computer's, a new game, the
end), that the whole position can be heard on request, that the focus stays on "Computer"
through its move, that the number pad plays with Num Lock on, and that Orca keeps up with a
game the computer plays against itself.

Usage: orca.py <game> <folder to start it in> <folder for what was heard> <Orca's debug log>"""

import ctypes
import os
import re
import subprocess
import sys
import threading
import time

from desktop import click_at, game_window, xdo

program, folder, out, orca_log = sys.argv[1:5]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        failures.append(what)


SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)'\s*[\[{]")


class Heard:
    """What Orca has said so far, read from its log as it grows: (seconds of the day, words)."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.said = []
        self.partial = ""

    def read(self):
        self.partial += self.file.read()
        *lines, self.partial = self.partial.split("\n")
        for line in lines:
            m = SPEECH.match(line)
            if m:
                h, mi, s, words = m.groups()
                self.said.append((int(h) * 3600 + int(mi) * 60 + float(s), words))
        return self.said

    def mark(self):
        return len(self.read())

    def since(self, mark):
        return [w for _, w in self.read()[mark:]]


heard = Heard(orca_log)


def await_words(what, mark, match, seconds=30.0):
    """Until Orca has said words that match after mark; returns (index, words) or None."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        for i, words in enumerate(heard.since(mark)):
            if match(words):
                return mark + i, words
        time.sleep(0.02)
    check(False, f"{what}; Orca said since: {heard.since(mark)}")
    return None


def said(text):
    return lambda words: text in words


def notice(text):
    """A notification Orca speaks by itself: its role, then the words."""
    return lambda words: words == "notification " + text


def keys(*names):
    """Types like a player who listens: the next key once Orca has answered the last one (its
    echo of the key, or what the key brought), or after a second of silence."""
    xdo("windowfocus", "--sync", win)
    for name in names:
        mark = heard.mark()
        xdo("key", name)
        until = time.monotonic() + 1.0
        while time.monotonic() < until and not [w for w in heard.since(mark)
                                                 if not w.endswith(" ")]:
            time.sleep(0.02)


def click(x, y):
    click_at(x + ox, y + oy)


x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)


def num_lock_on():
    """Whether Num Lock is on, as the X server says: its modifier Mod2 is locked."""
    root, child = ctypes.c_ulong(), ctypes.c_ulong()
    rx, ry, wx, wy, mask = (ctypes.c_int() for _ in range(5))
    x11.XQueryPointer(ctypes.c_void_p(display), ctypes.c_ulong(x11.XDefaultRootWindow(display)),
                      ctypes.byref(root), ctypes.byref(child), ctypes.byref(rx),
                      ctypes.byref(ry), ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(mask))
    return bool(mask.value & 0x10)


def set_num_lock(on):
    if num_lock_on() != on:
        keys("Num_Lock")
    for _ in range(100):
        if num_lock_on() == on:
            return
        time.sleep(0.02)
    check(False, f"Num Lock {'on' if on else 'off'}")


# The game starts after Orca, as on a desktop where the screen reader runs: Orca has told the
# accessibility bus that a screen reader listens, and the game's toolkit finds that out itself.
mark = heard.mark()
log = open(f"{out}/game.log", "w")
running = subprocess.Popen([program], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           env=dict(os.environ, SDL_AUDIODRIVER="dummy", QT_QPA_PLATFORM="xcb"),
                           text=True, errors="replace")


def keep_game_output():
    """The game's output with the time of each line, to set beside Orca's log."""
    for line in running.stdout:
        now = time.time()
        log.write(time.strftime("%H:%M:%S", time.localtime(now)) + f".{int(now * 1000) % 1000:03d} {line}")
        log.flush()


threading.Thread(target=keep_game_output, daemon=True).start()
win, ox, oy = game_window()
xdo("windowfocus", "--sync", win)

# At start: the window, and the focus on "Ende".
await_words("the start: the focus on Ende", mark, said("Ende push button"))

# A new game, and a move with the digit keys of the main row and of the number pad.
delays = []
STEPS = [("Tab space", notice("Neues Spiel. Rot ist am Zug."), "new game"),
         ("4", notice("Rot: Spalte 4. Gelb ist am Zug."), "4 on the main row"),
         ("numlock KP_3", notice("Gelb: Spalte 3. Rot ist am Zug."), "3 on the number pad")]
for typed, match, what in STEPS:
    if typed.startswith("numlock"):
        set_num_lock(True)
        typed = typed.split(" ", 1)[1]
    mark = heard.mark()
    sent = time.time()
    keys(*typed.split())
    found = await_words(f"{what}: spoken", mark, match)
    if found:
        delays.append((what, heard.said[found[0]][0] - (sent % 86400)))

# With Num Lock off the pad's keys are Orca's own (its review keys): the pad's 4 plays nothing,
# and the next move is the one typed on the main row.
set_num_lock(False)
mark = heard.mark()
keys("KP_Left", "5")
found = await_words("5 after the number pad's 4 without Num Lock", mark, said("Spalte"))
check(found is not None and found[1] == "notification Rot: Spalte 5. Gelb ist am Zug.",
      f"without Num Lock the pad's 4 plays nothing ({found and found[1]})")

# "Spieler 2" says what it does; ticked, the computer answers for yellow by itself.
mark = heard.mark()
keys("Tab", "Tab", "Tab")
await_words("Spieler 2 with its description", mark, said("Der Computer spielt Gelb"))
# Ticked, it moves for yellow at once; red's next move is answered without a key.
mark = heard.mark()
keys("space")
await_words("the computer's move once Spieler 2 is ticked", mark,
            lambda w: w.startswith("notification Gelb (Computer): Spalte "))
mark = heard.mark()
keys("2")
found = await_words("red's move", mark, notice("Rot: Spalte 2. Gelb ist am Zug."))
if found:
    await_words("the computer's answer", found[0] + 1,
                lambda w: w.startswith("notification Gelb (Computer): Spalte "))

# "Computer" pressed twice with Space: two moves for red, each answered for yellow; the focus
# stays on "Computer" through its move, so the second Space is no new game.
mark = heard.mark()
keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
await_words("the focus on Computer", mark, said("Computer push button"))
for press in (1, 2):
    mark = heard.mark()
    keys("space")
    await_words(f"Space {press} on Computer: red's move", mark,
                lambda w: w.startswith("notification Rot (Computer): Spalte "))
    await_words(f"Space {press} on Computer: the answer", mark,
                lambda w: w.startswith("notification Gelb (Computer): Spalte "))
    moved = [w for w in heard.since(mark) if "push button" in w or "Neues Spiel." in w]
    check(not moved, f"Space {press}: the focus stayed on Computer, no new game ({moved})")

# The whole position on request: Shift+Tab from "Ende" comes round to the board.
mark = heard.mark()
keys("shift+Tab", "shift+Tab")
found = await_words("the board on request", mark, said("Spalte 7:"))
position = found[1] if found else ""
check(position.startswith("Gelb (Computer): Spalte ") and "Rot ist am Zug." in position,
      f"the board names the last move and whose turn it is ({position})")
# On the board a move is spoken as anywhere else, in short.
mark = heard.mark()
keys("1")
found = await_words("a move with the focus on the board", mark,
                    notice("Rot: Spalte 1. Gelb ist am Zug."))
if found:
    await_words("the answer to it", found[0] + 1,
                lambda w: w.startswith("notification Gelb (Computer): Spalte "))

# The board's own keys, heard, on a new game with no side the computer's, so that no answer can
# end the game in between: the marker stands on column 1, where the last digit played. Right
# twice tells column 3, Down drops there and the move is spoken; column 3 filled by Down alone
# (the sides alternate in it, so no four can come of it), one Down more is refused in words, and
# the full column is told bottom up. Orca ends words that have no full stop of their own with one.
BOARD_COLUMN = re.compile(r"notification Spalte ([1-7]): (leer|voll(, (Rot|Gelb)){7}|"
                          r"(Rot|Gelb)(, (Rot|Gelb))*, [1-6] frei)\.")
MOVE_INTO_3 = re.compile(r"notification (Rot|Gelb): Spalte 3\. (Rot|Gelb) ist am Zug\.")


def timed(what, typed, match, seconds=30.0):
    """Types the keys, awaits the words after the last one, and keeps the delay to them."""
    keys(*typed[:-1])
    mark = heard.mark()
    sent = time.time()
    keys(typed[-1])
    found = await_words(what, mark, match, seconds)
    if found:
        delays.append((what, heard.said[found[0]][0] - (sent % 86400)))
        print(f"heard for {what}: {found[1]!r}", flush=True)
    return found


mark = heard.mark()
click(569, 72)  # "Spieler 2" unticked
# Orca takes the press first and follows the pointer to the box without a word, or takes the
# box's focus first and names it: either way it says the new state.
await_words("Spieler 2 unticked", mark, said("not checked"))
mark = heard.mark()
click(45, 550)  # "Neues Spiel"
await_words("the new game for the board's keys", mark,
            lambda w: w.startswith("notification Neues Spiel."))
mark = heard.mark()
keys("shift+Tab", "shift+Tab", "shift+Tab")  # from "Neues Spiel" by "Computer" and "Ende"
await_words("back on the board", mark, said("Spalte 7: leer."))
mark = heard.mark()
timed("the marker: Right twice", ["Right", "Right"], notice("Spalte 3: leer."))
check("notification Spalte 2: leer." in heard.since(mark), "the first Right told column 2")
last = ""
for n in range(1, 8):
    found = timed("the marker: Down" if n == 1 else f"Down {n} into column 3", ["Down"],
                  lambda w: MOVE_INTO_3.fullmatch(w) is not None)
    last = found[1] if found else last
timed("a drop into the full column", ["Down"], notice("Spalte 3 ist voll."))
found = timed("the marker on a full column", ["Left", "Right"],
              lambda w: w.startswith("notification Spalte 3: voll, "))
check(found is not None and BOARD_COLUMN.fullmatch(found[1]) is not None,
      f"a full column told bottom up ({found and found[1]})")
mark = heard.mark()
click(569, 72)  # "Spieler 2" ticked again: the computer moves for yellow if yellow is to move
if last.endswith("Gelb ist am Zug."):
    await_words("the computer's move once Spieler 2 is ticked again", mark,
                lambda w: w.startswith("notification Gelb (Computer): Spalte "))
else:
    await_words("Spieler 2 ticked again", mark, said("Spieler 2"))

# A new game that the computer plays for both sides, to its end: every move is spoken, none lost
# to the next one (the sides take turns, so the words do too), then the end in the board's words
# and by its box.
box_seen = []


def watch_for_box():
    """When the end-of-game box appears, seen from outside the game and Orca."""
    while not box_seen:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Plumpsel$"],
                               capture_output=True, text=True).stdout.split()
        if [b for b in found if b != win]:
            box_seen.append(time.time())
        time.sleep(0.02)


mark = heard.mark()
click(45, 550)  # "Neues Spiel"
await_words("the new game", mark, lambda w: w.startswith("notification Neues Spiel."))
watcher = threading.Thread(target=watch_for_box, daemon=True)
watcher.start()
game_started = time.time()
click(569, 48)  # "Spieler 1"
end = await_words("the end of the game in the board's words", mark,
                  lambda w: w.startswith("notification ") and
                  ("hat gewonnen" in w or "Unentschieden" in w), seconds=300)
box_said = await_words("the end-of-game box", mark, said("alert Plumpsel"), seconds=60)
if box_said:
    await_words("the end-of-game box's text", box_said[0] + 1,
                lambda w: re.fullmatch(r"(Spieler [12] hat gewonnen|Unentschieden)\.", w))
moves = [re.match(r"notification (Rot|Gelb) \(Computer\): Spalte [1-7]\. ", w)
         for w in heard.since(mark)]
sides = [m.group(1) for m in moves if m]
print(f"the computer's game, heard: {len(sides)} moves, then {end and end[1]!r}", flush=True)
check(len(sides) >= 7 and all(a != b for a, b in zip(sides, sides[1:])),
      f"every move of the computer's game spoken, the sides in turn ({' '.join(sides)})")
watcher.join(timeout=10)
if box_seen and box_said:
    delay = heard.said[box_said[0]][0] - box_seen[0] % 86400
    print(f"Orca spoke the end-of-game box {delay * 1000:.0f} ms after it appeared, "
          f"after a game of {len(sides)} moves", flush=True)
boxes = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Plumpsel$"],
                       capture_output=True, text=True).stdout.split()
box = next((b for b in boxes if b != win), None)
check(box is not None, "the end-of-game box is open")
if box is not None:
    xdo("windowfocus", "--sync", box, "key", "Return")

# The ratings log read at the caret: the window shown with "Bewertungen", Tab to the log, and
# the line under the caret spoken as the arrow keys move it, a selection and what is typed.
for _ in range(250):  # the end-of-game box has gone, and with it its hold on the window
    if box is None or box not in subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Plumpsel$"],
            capture_output=True, text=True).stdout.split():
        break
    time.sleep(0.02)
mark = heard.mark()
click(205, 550)  # "Bewertungen"
await_words("the ratings window", mark, said("Löschen push button"))
ratings = subprocess.run(["timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                          "^Bewertungen$"], capture_output=True, text=True).stdout.split()
check(bool(ratings), "the ratings window is shown")
if ratings:
    xdo("windowfocus", "--sync", ratings[0])
    mark = heard.mark()
    xdo("key", "Tab", "Tab")
    await_words("the focus in the log", mark, said("Bewertungen"))
    xdo("key", "ctrl+Home")
    time.sleep(0.5)
    mark = heard.mark()
    xdo("key", "Down")
    found = await_words("the log's line at the caret", mark,
                        lambda w: re.match(r"Spieler [12]: 2er = ", w) is not None)
    check(found is not None and len(found[1].split()) >= 11,
          f"the whole line with its numbers ({found and found[1]})")
    mark = heard.mark()
    xdo("key", "Down", "Down", "Down", "Down")
    await_words("the line four further down", mark,
                lambda w: re.match(r"Spieler [12]: 3er = ", w) is not None)
    mark = heard.mark()
    xdo("key", "shift+End")
    await_words("the selection", mark, said("selected"))
    mark = heard.mark()
    xdo("key", "End", "x")
    await_words("what is typed", mark, lambda w: w.strip() == "x")

print("from the key to the words, ms: " + ", ".join(f"{w} {d * 1000:.0f}" for w, d in delays),
      flush=True)
log.flush()
# While the computer plays, nothing goes to the game's standard error. (Elsewhere the toolkit
# reports a key that Orca took longer than its 0.1 s to answer: Orca's review commands do.)
def seconds_of(line):
    h, m, sec = line.split(" ", 1)[0].split(":")
    return int(h) * 3600 + int(m) * 60 + float(sec)


lines = open(f"{out}/game.log", encoding="utf-8", errors="replace").read().splitlines()
if box_seen:
    during = [line for line in lines
              if game_started % 86400 <= seconds_of(line) <= box_seen[0] % 86400]
    check(not during, f"nothing on standard error while the computer played ({during[:3]})")
print(f"the toolkit's reports of keys Orca answered late: "
      f"{sum('keyEventError' in line for line in lines)}", flush=True)
running.terminate()
try:
    running.wait(timeout=30)
except subprocess.TimeoutExpired:
    running.kill()
with open(f"{out}/heard.txt", "w", encoding="utf-8") as f:
    f.write("\n".join(w for _, w in heard.read()) + "\n")
sys.exit(1 if failures else 0)
