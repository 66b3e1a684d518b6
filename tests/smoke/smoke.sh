#!/usr/bin/env bash
# The installed game in a real X window, started in a folder that holds its own sound files:
# "Neues Spiel" and a column clicked, the screen photographed and read, the computer set to play
# both sides to the end of the game, then ended with "Ende". What it plays goes to a file (SDL's
# "disk" driver), where the sounds must be heard.
# Usage: smoke.sh <build dir> <sound folder> <folder for the screenshots>
set -euo pipefail
build=$(realpath "$1") sounds=$2 shots=$3
mkdir -p "$shots"
rm -f "$shots"/*.png
work=$(mktemp -d)
. "$(dirname "$0")/../support/real-window.sh"
trap 'cp "$work/shot.png" "$shots/failed.png" 2>/dev/null; smoke_cleanup' EXIT

install_game "$build" "$work/prefix"
mkdir "$work/folder"
cp "$sounds"/* "$work/folder"/
start_x
start_game "$work/prefix/bin/plumpsel" "$work/folder"

await_pixel 600 300 $BLUE   # the blue side bar
await_pixel $BAR $RED       # the bottom bar in player 1's colour
cp "$work/shot.png" "$shots/start.png"
loud 0 1 || fail "no start sound in the first second"
await_sound $((5 * RATE / 2))   # past the start sound

new_game
await_pixel 37 38 $BLACK    # hole (1, 1) of the drawn board (image at (1, 1) in the client)
await_pixel 73 38 $BLUE     # blue ground between columns 1 and 2
at=$(sound_bytes)
click $COLUMN4
await_pixel $BOTTOM4 $RED   # the disc rests in row 7
await_pixel $COLUMN4 $BLACK # and nowhere above
await_pixel $BAR $YELLOW    # player 2 to move
loud "$at" 1 || fail "no falling sound"
cp "$work/shot.png" "$shots/after-move.png"

# Both sides to the computer: the game runs to its end with no further input.
click $SPIELER1
click $SPIELER2
box=
for _ in $(seq 960); do
  box=$(boxes | head -n 1)
  [ -n "$box" ] && break
  sleep 0.25
done
[ -n "$box" ] || { import -window root "$work/shot.png"; fail "no end-of-game message after 240 s"; }
import -window root "$shots/game-over.png"
close_box "$box"

end_game
echo "smoke test passed"
