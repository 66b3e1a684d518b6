"""What the screen-reader scripts share of the desktop: the game's window found as a user sees
it, and real input to it through xdotool."""

import subprocess


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True)


def game_window(seconds=30):
    """The game's main window once it is mapped, and its top-left corner on the screen."""
    win = subprocess.run(["timeout", str(seconds), "xdotool", "search", "--sync", "--onlyvisible",
                          "--name", "^Plumpsel$"], capture_output=True, text=True).stdout.split()[0]
    geometry = dict(line.split("=") for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", win], capture_output=True,
        text=True).stdout.split())
    return win, int(geometry["X"]), int(geometry["Y"])


def click_at(x, y):
    """A real left click at screen pixel (x, y), the button held as long as a hand holds it.
    xdotool's own click lets go at once: the release can then reach the screen reader before
    the focus that the press gave, and Orca, which moves its focus silently to what is under the
    pointer on a release, no longer names the control it then reports."""
    xdo("mousemove", str(x), str(y), "mousedown", "1", "sleep", "0.1", "mouseup", "1")
