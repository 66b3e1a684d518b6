#!/usr/bin/python3
"""The toolkit's own menus as a screen reader reads them, over the accessibility bus: the ratings
log's context menu and its scroll bar's, opened with a real right click, in German whatever the
user's locale. The German words are what Qt's catalogue gives (looked up by qt_words), so the
test holds for any text widget whose menu takes its texts from Qt's text control.

Usage: menus.py <game> <folder to start it in> <folder for the trees> <qt_words program>"""

import os
import shutil
import subprocess
import sys

import pyatspi

from bus import await_, check, children, failures, pump, walk

program, folder, out, qt_words = sys.argv[1:5]


def german(context, *sources):
    """What Qt's German catalogue gives for each source text, without the accelerator's "&"."""
    return subprocess.run([qt_words, context, *sources], capture_output=True, text=True,
                          check=True).stdout.splitlines()


# The texts each menu may hold and those it always holds (a read-only log shows fewer items than
# an editable one), in the toolkit's English.
TEXT_MENU = ("QWidgetTextControl", ["&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete",
                                    "Select All"], ["&Copy", "Select All"])
SCROLL_MENU = ("QScrollBar", ["Scroll here", "Top", "Bottom", "Page up", "Page down",
                              "Scroll up", "Scroll down"], None)


def words_of(menu, language):
    """(the words the menu may hold, those it must hold) in that language."""
    context, may, must = menu
    must = must or may
    if language == "English":
        return [w.replace("&", "") for w in may], [w.replace("&", "") for w in must]
    return german(context, *may), german(context, *must)


# The toolkit lists no popup among the application's windows: a screen reader meets a menu
# through its events, as here.
menus = []


def on_event(event):
    source = event.source
    try:
        role = source.getRole()
        if role == pyatspi.ROLE_MENU_ITEM:
            source = source.parent
        elif role not in (pyatspi.ROLE_POPUP_MENU, pyatspi.ROLE_MENU):
            return
    except Exception:  # gone before its event was read, as a menu's item can be
        return
    if source is not None and source not in menus:
        menus.append(source)


for kind in ("object:state-changed:focused", "object:state-changed:showing", "window:create",
             "object:selection-changed", "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)


def menu_items():
    """The names of the items of the open popup menu, or None while none is shown."""
    for menu in reversed(menus):
        try:
            menu.clear_cache()
            if not menu.getState().contains(pyatspi.STATE_SHOWING):
                continue
            items = [c.name for c in children(menu) if c.getRole() != pyatspi.ROLE_SEPARATOR]
        except Exception:  # gone with its window
            continue
        if items:
            return items
    return None


def the_game():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Plumpsel":
            return a
    return None


def centre(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def right_click(acc):
    x, y = centre(acc)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "3"], check=True)


def qt_path(name):
    query = subprocess.run(["qtpaths6", "--query", name], capture_output=True, text=True)
    return query.stdout.strip() or "/usr/lib/x86_64-linux-gnu/qt6/plugins"


def windows(pid):
    """The game's windows on the screen."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                              capture_output=True, text=True).stdout.split())


# The game in locales of users who read no German: the toolkit's texts are German all the same;
# and without the catalogue (Qt's translations folder moved by a qt.conf beside a copy of the
# program) it runs on in the toolkit's English, with no error report.
alone = f"{out}/no-catalogue"
os.makedirs(alone, exist_ok=True)
shutil.copy(program, alone)
with open(f"{alone}/qt.conf", "w") as conf:
    conf.write(f"[Paths]\nPrefix=/usr\nPlugins={qt_path('QT_INSTALL_PLUGINS')}\n"
               f"Translations={alone}/none\n")
RUNS = [("C.UTF-8", program, "German"),
        ("fr_FR.UTF-8", program, "German"),
        ("de_DE.UTF-8", f"{alone}/{os.path.basename(program)}", "English")]
for locale, game_program, language in RUNS:
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG=locale, LC_ALL=locale,
               LANGUAGE=locale.split(".")[0])
    name = f"{locale} ({language})"
    log = open(f"{out}/game-{locale}.log", "w")
    running = subprocess.Popen([game_program], cwd=folder, stdout=log, stderr=subprocess.STDOUT,
                               env=env)
    game = await_(f"{name}: the game on the accessibility bus", the_game)
    if game is None:
        running.kill()
        sys.exit(1)
    # The ratings window, opened by its button as a player does.
    button = await_(f"{name}: the button Bewertungen", lambda: next(
        (a for a in walk(game) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and
         a.name == "Bewertungen"), None))
    subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                    "^Plumpsel$"], capture_output=True, check=True)
    button.queryAction().doAction(0)
    ratings = await_(f"{name}: the ratings window", lambda: next(
        (c for c in children(game) if c.getRole() == pyatspi.ROLE_FRAME and
         c.name == "Bewertungen" and c.getState().contains(pyatspi.STATE_SHOWING)), None))
    subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                    "^Bewertungen$"], capture_output=True, check=True)
    text = next(a for a in walk(ratings) if a.name == "Bewertungen" and
                a.getRole() != pyatspi.ROLE_FRAME)
    bar = next(a for a in walk(ratings) if a.getRole() == pyatspi.ROLE_SCROLL_BAR and
               a.getState().contains(pyatspi.STATE_SHOWING))
    ctrl = german("QShortcut", "Ctrl")[0] if language == "German" else "Ctrl"
    for what, target, menu in (("the log's context menu", text, TEXT_MENU),
                               ("its scroll bar's context menu", bar, SCROLL_MENU)):
        may, must = words_of(menu, language)
        before = windows(running.pid)
        right_click(target)
        # Once the menu's window is on the screen, its first item takes the focus, as for a
        # player who opens a menu to read it.
        await_(f"{name}: {what} on the screen", lambda: windows(running.pid) - before)
        subprocess.run(["xdotool", "key", "Down"], check=True)
        items = await_(f"{name}: {what} read", menu_items)
        if items is None:
            continue
        print(f"{name}, {what}: {items}", flush=True)
        # An item's name carries its shortcut after a tab ("Kopieren\tStrg+C").
        words = [i.split("\t")[0] for i in items]
        keys = [i.split("\t", 1)[1] for i in items if "\t" in i]
        check(all(w in may for w in words) and all(w in words for w in must),
              f"{name}: {what} in {language}: {words}, of {may}")
        check(all(k.startswith(ctrl + "+") for k in keys),
              f"{name}: the shortcuts of {what} begin with {ctrl} ({keys})")
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        await_(f"{name}: {what} closed", lambda: menu_items() is None)
    titled = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Plumpsel$"],
                            capture_output=True, text=True).stdout.split()
    check(len(titled) == 1, f"{name}: no error report beside the main window ({len(titled)})")
    running.terminate()
    try:
        running.wait(timeout=30)
    except subprocess.TimeoutExpired:
        running.kill()
        check(False, f"{name}: the game ended when asked")
sys.exit(1 if failures else 0)
