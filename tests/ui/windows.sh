#!/usr/bin/env bash
# The game's windows among each other, as an X server and a window manager see them, with real
# keys: the focus on "Computer" kept through a move while the ratings window is active (and when
# the player comes back in the middle of it), the error report tied to the main window, and the
# icon on every window.
# Usage: windows.sh <game> <sound folder> <folder for the screenshots>
set -euo pipefail
game=$(realpath "$1") sounds=$2 shots=$3
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap 'cp "$work/shot.png" "$shots/failed.png" 2>/dev/null; smoke_cleanup' EXIT

# The discs on the board of a fresh screenshot, the main window raised over the ratings window
# (which leaves the keyboard focus where it is).
discs() {
  xdotool windowraise "$win"
  board | tr -cd RY | wc -c
}
# settled <discs>: the game at rest with that many discs on the board and no box open.
settled() {
  await_rest
  [ -z "$(boxes)" ] || fail "$2: a message box is open"
  local n
  n=$(discs)
  [ "$n" -eq "$1" ] || fail "$2: $n discs on the board, expected $1"
  echo "ok: $2"
}
# The window's own property as the client set it: the window manager reads it from there.
prop() { xprop -id "$1" "$2" 2>/dev/null || true; }
# Both images of the icon, as xprop draws them.
has_icon() {
  local icon
  icon=$(prop "$1" _NET_WM_ICON)
  grep -q 'Icon (16 x 16)' <<<"$icon" && grep -q 'Icon (32 x 32)' <<<"$icon"
}

mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
start_x
start_game "$game" "$work/folder" dummy
await_pixel $BAR $RED
new_game

# The computer plays yellow; the ratings window is opened, the main window taken up again, and
# the focus put on "Computer" from "Bewertungen", which the click left it on.
click $SPIELER2
await_rest
click $BEWERTUNGEN
ratings=$(timeout 20 xdotool search --sync --onlyvisible --name '^Bewertungen$' | head -n 1) ||
  fail "no ratings window"
xdotool windowfocus --sync "$win" key shift+Tab shift+Tab
await_rest

# Space on "Computer", and at once the ratings window takes the keyboard: red's move from the
# button, then yellow's from idle, both while the main window is inactive and "Computer" is
# disabled under its focus. Back in the main window Space makes the next move, no new game.
xdotool windowfocus --sync "$win" key space windowfocus --sync "$ratings"
settled 2 "Space on Computer, the ratings window activated at once: two moves"
xdotool windowfocus --sync "$win" key space
settled 4 "back in the main window, Space on Computer makes the next move"

# Away and back during the move: the toolkit gives the window that is activated again its first
# control, "Ende", while "Computer" is disabled; the focus still comes back to "Computer".
xdotool windowfocus --sync "$win" key space windowfocus --sync "$ratings" sleep 0.1 \
  windowfocus --sync "$win"
settled 6 "back in the main window during the move: two moves"
xdotool windowfocus --sync "$win" key space
settled 8 "Space after that is on Computer, not on Ende"

# Every window carries the icon, which the window manager takes from the window itself.
has_icon "$win" || fail "the main window has no icon"
has_icon "$ratings" || fail "the ratings window has no icon"
echo "ok: the main window and the ratings window carry the icon"

# An error report: the falling sound gone, the next move fails. The box belongs to the main
# window, so that a window manager keeps it over that window, and carries the icon too.
rm "$work/folder/Fallen.WAV"
xdotool windowfocus --sync "$win" key space
await_box 20
transient=$(prop "$box" WM_TRANSIENT_FOR | awk '{print $NF}')
[ "$((transient))" -eq "$((win))" ] ||
  fail "the error report is transient for $transient, not for the main window $(printf 0x%x "$win")"
has_icon "$box" || fail "the error report has no icon"
echo "ok: the error report belongs to the main window and carries the icon"
import -window root "$shots/error-report.png"
close_box "$box"
await_rest

end_game
echo "windows test passed"
